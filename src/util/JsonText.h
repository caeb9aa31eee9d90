#pragma once
// Reading JSON texts that come from outside (host texts, save documents). jsoncpp throws on some
// inputs (nesting deeper than its limit); here every failure is just "not JSON".
#include <json/value.h>

#include <string>

class JsonText {
public:
    // Comments are allowed. False, with `out` null, when the text is not JSON.
    static bool parse(const std::string& text, Json::Value& out);
};
