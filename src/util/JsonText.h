#pragma once
// Reading and writing JSON that comes from or goes outside: host texts, save documents, what a
// peer or the relay sends. Every such text is read here, with its limits as options; jsoncpp
// throws on some inputs (nesting deeper than its limit), here every failure is just "not JSON".
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

class JsonText {
public:
    static constexpr size_t kAnyLength = std::numeric_limits<size_t>::max();

    struct Limits {
        // A longer text is refused unread.
        size_t maxBytes = kAnyLength;
        // Deeper nesting is refused before it costs a deep walk (the default is jsoncpp's own).
        int maxDepth = 1000;
        // No comments, nothing after the value, no duplicate keys, an object or array at the top.
        bool strict = false;
    };
    // A line of the relay's wire: real messages nest two levels.
    static constexpr Limits kWire{kAnyLength, 32, true};

    // Comments are allowed. False, with `out` null, when the text is not JSON.
    static bool parse(const std::string& text, Json::Value& out);
    // The same within `limits`.
    static bool parse(const std::string& text, const Limits& limits, Json::Value& out);
    // An object, or nothing when the text is not JSON within `limits` or not an object.
    static std::optional<Json::Value> parseObject(const std::string& text, const Limits& limits);

    // One line, compact, without the trailing newline.
    static std::string write(const Json::Value& value);
    // `text` as a JSON string with its quotes, the way write() would put it (quotes, backslashes
    // and control bytes escaped, everything else as it is): for lines built without a Json::Value.
    static std::string quote(std::string_view text);

    // Typed reads of an object's member that refuse the wrong type instead of converting: nothing
    // when it is missing, of another type, or (for text) longer than `maxBytes`. 3.0 reads as 3.
    static std::optional<std::string> text(const Json::Value& object, const char* key,
                                           size_t maxBytes = kAnyLength);
    static std::optional<int64_t> integer(const Json::Value& object, const char* key);
};
