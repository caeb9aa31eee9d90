#include "relay/RelayJson.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <sstream>

namespace RelayJson {

namespace {
const Json::CharReaderBuilder& readerBuilder() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        Json::CharReaderBuilder::strictMode(&b.settings_);
        // Real messages nest two levels; a deep array is only a way to burn the stack.
        b.settings_["stackLimit"] = 32;
        return b;
    }();
    return builder;
}
} // namespace

std::optional<Json::Value> parseObject(const std::string& text) {
    // Building a reader reads every setting of the builder again: one per thread is kept.
    thread_local const std::unique_ptr<Json::CharReader> reader(readerBuilder().newCharReader());
    Json::Value out;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!out.isObject()) return std::nullopt;
    return out;
}

std::string write(const Json::Value& value) {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    thread_local const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    thread_local std::ostringstream out;
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return out.str();
}

std::optional<std::string> text(const Json::Value& object, const char* key, size_t maxBytes) {
    const Json::Value& v = object[key];
    if (!v.isString()) return std::nullopt;
    std::string s = v.asString();
    if (s.size() > maxBytes) return std::nullopt;
    return s;
}

std::optional<int64_t> integer(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    // A fraction is refused; 3.0 reads as 3.
    if (!v.isInt64()) return std::nullopt;
    return v.asInt64();
}

std::string lower(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

} // namespace RelayJson
