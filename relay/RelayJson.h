#pragma once
// JSON for the wire: every line a peer sends is read with tight limits (nesting, no comments,
// nothing after the object), and every line the relay sends is compact, without a newline inside.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace RelayJson {

// An object, or nothing when the text is not exactly one JSON object.
std::optional<Json::Value> parseObject(const std::string& text);

// One line, compact, without the trailing newline.
std::string write(const Json::Value& value);

// `text` as a JSON string with its quotes, the way write() would put it (quotes, backslashes and
// control bytes escaped, everything else as it is): for lines built without a Json::Value.
std::string quote(std::string_view text);

// Typed reads that refuse the wrong type instead of converting.
std::optional<std::string> text(const Json::Value& object, const char* key, size_t maxBytes);
std::optional<int64_t> integer(const Json::Value& object, const char* key);

// Lower-case copy of an ASCII name (command names compare without regard to case).
std::string lower(std::string name);

} // namespace RelayJson
