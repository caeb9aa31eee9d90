/*
 * Turns JSON text into bounded values. parseObject yields the object that readInt and readText
 * take members from; both accept a missing or null member as a default and return false for a bad
 * one. Nothing is kept between calls.
 */
#include "online/PeerText.h"

#include "util/JsonText.h"

#include <cstdint>

bool PeerText::parseObject(const std::string& text, size_t maxBytes, Json::Value& out) {
    // Comments are tolerated as ever; length and depth are what a peer could abuse.
    if (JsonText::parse(text, {maxBytes, kMaxDepth, false}, out) && out.isObject()) return true;
    // A valid array or number parses but is no object; the reset keeps it from reaching the
    // caller.
    out = Json::Value();
    return false;
}

bool PeerText::readInt(const Json::Value& object, const char* name, int32_t fallback, int32_t& out) {
    const Json::Value* v = object.find(name, name + std::char_traits<char>::length(name));
    if (!v || v->isNull()) {
        out = fallback;
        return true;
    }
    const std::optional<int64_t> n = JsonText::integer(object, name);
    // On false, out keeps its old value: 2147483647 passes, 2147483648 does not.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return false;
    out = static_cast<int32_t>(*n);
    return true;
}

bool PeerText::readText(const Json::Value& object, const char* name, size_t maxBytes, std::string& out) {
    const Json::Value* v = object.find(name, name + std::char_traits<char>::length(name));
    if (!v || v->isNull()) {
        out.clear();
        return true;
    }
    const std::optional<std::string> text = JsonText::text(object, name);
    if (!text) return false;
    out = cap(*text, maxBytes);
    return true;
}

std::string PeerText::cap(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // With maxBytes 64 and a three-byte character at bytes 63 to 65, byte 64 is a continuation, so
    // end drops to 63 and the whole character goes.
    size_t end = maxBytes;
    // Back off continuation bytes so the cut falls before a whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string PeerText::country(const std::string& text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.size() == 2 && letter(text[0]) && letter(text[1])) return text;
    return "none";
}
