/*
 * Parses with jsoncpp and reports both a parse error and a thrown exception as false.
 */
#include "util/JsonText.h"

#include <json/reader.h>

bool JsonText::parse(const std::string& text, Json::Value& out) {
    Json::Reader reader(Json::Features::all());
    try {
        if (reader.parse(text, out, false)) return true;
    } catch (const Json::Exception&) {
    }
    // A failed parse may have filled part of out.
    out = Json::Value();
    return false;
}
