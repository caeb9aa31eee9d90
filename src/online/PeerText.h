#pragma once
// Reading what a peer or the room sends: nothing in such a text is trusted. A text is refused
// when it is too long or not a JSON object; a member of the wrong type or a number outside
// 32 bits refuses the whole message; texts are cut to their cap. The JSON itself is read by
// util/JsonText with the limits below.
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

class PeerText {
public:
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxTextBytes = 4 * 1024;
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    // JSON nesting a message may have; deeper texts are refused before they cost a deep walk.
    static constexpr int kMaxDepth = 32;

    // False (with `out` null) when `text` is longer than `maxBytes`, is not JSON or is not an
    // object.
    static bool parseObject(const std::string& text, size_t maxBytes, Json::Value& out);

    // The member `name` as a 32-bit integer: `fallback` when missing, false when it is there but
    // is no integer or does not fit.
    static bool readInt(const Json::Value& object, const char* name, int32_t fallback, int32_t& out);
    // The member `name` as text cut to `maxBytes`: "" when missing, false when it is no text.
    static bool readText(const Json::Value& object, const char* name, size_t maxBytes, std::string& out);

    // At most `maxBytes` bytes, never ending inside a UTF-8 sequence.
    static std::string cap(const std::string& text, size_t maxBytes);
    // Two ASCII letters as given, anything else "none" (the text names a flag picture).
    static std::string country(const std::string& text);
};
