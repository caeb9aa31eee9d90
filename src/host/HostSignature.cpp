/*
 * Parses a signature text into parameter types and one result type, reading left to right with a
 * shared position that moves past each type. The whole text must be used up, or nothing is
 * returned.
 */
#include "host/HostSignature.h"

#include <string_view>

namespace {
constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at `pos` and moves past it.
std::optional<HostType> readType(std::string_view text, size_t& pos, bool allowVoid) {
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
    case 'Z':
        ++pos;
        return HostType::Bool;
    case 'I':
        ++pos;
        return HostType::Int;
    case 'J':
        ++pos;
        return HostType::Long;
    case 'V':
        if (!allowVoid) return std::nullopt;
        ++pos;
        return HostType::Void;
    case 'L':
        // substr stops at the end of the text, so a cut-off class name compares unequal instead of
        // reading too far.
        if (text.substr(pos, kStringType.size()) != kStringType) return std::nullopt;
        pos += kStringType.size();
        return HostType::String;
    default:
        return std::nullopt;
    }
}
} // namespace

std::optional<HostSignature> HostSignature::parse(const std::string& textIn) {
    const std::string_view text = textIn;
    if (text.empty() || text[0] != '(') return std::nullopt;
    HostSignature sig;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        auto type = readType(text, pos, false);
        if (!type) return std::nullopt;
        sig.m_params.push_back(*type);
    }
    // The loop also ends when the text runs out, which means the closing bracket is missing.
    if (pos >= text.size()) return std::nullopt;
    ++pos; // ')'
    auto result = readType(text, pos, true);
    // Rejects leftovers: "(I)VV" leaves pos at 4 with a size of 5.
    if (!result || pos != text.size()) return std::nullopt;
    sig.m_result = *result;
    return sig;
}
