/*
 * Reads JSON texts and their members with limits on size, depth, type and number range. A caller
 * first runs parseObject on the whole text, then readInt or readText on the object it gave. The
 * functions keep no state and report refusal by returning false, so a caller can chain the reads
 * and drop the message at the first failure.
 */
#include "online/PeerText.h"

#include <json/reader.h>

#include <memory>

bool PeerText::parseObject(const std::string& text, size_t maxBytes, Json::Value& out) {
    out = Json::Value();
    if (text.size() > maxBytes) return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject())
            return true;
    } catch (const Json::Exception&) {
        // Nesting past the limit throws; it is just a text we do not read.
    }
    // A failed parse may have filled part of the value, so it is reset to null before refusing.
    out = Json::Value();
    return false;
}

// An explicit null counts as missing. On false, `out` keeps its former value.
bool PeerText::readInt(const Json::Value& object, const char* name, int32_t fallback, int32_t& out) {
    const Json::Value* v = object.find(name, name + std::char_traits<char>::length(name));
    if (!v || v->isNull()) {
        out = fallback;
        return true;
    }
    if (!v->isInt()) return false;
    out = v->asInt();
    return true;
}

bool PeerText::readText(const Json::Value& object, const char* name, size_t maxBytes, std::string& out) {
    const Json::Value* v = object.find(name, name + std::char_traits<char>::length(name));
    if (!v || v->isNull()) {
        out.clear();
        return true;
    }
    if (!v->isString()) return false;
    out = cap(v->asString(), maxBytes);
    return true;
}

std::string PeerText::cap(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] exists, since the text is longer than the cap. With a cap of 4, "abc" plus a
    // two-byte character has a continuation byte at index 4, so end drops to 3 and "abc" remains.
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
