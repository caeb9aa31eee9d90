/*
 * Reads and writes JSON through jsoncpp with one shared configuration per direction, and one
 * reader and one writer kept by each thread. Reading goes in two stages: parseObject accepts or
 * refuses the whole text, then text() and integer() pull out single fields and give nothing on a
 * wrong type. write() and quote() go the other way.
 */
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
        // Has to come before stackLimit is set, because strictMode puts a value of its own there.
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
    // jsoncpp reports nesting beyond stackLimit by throwing, not by a false result.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Strict mode also lets an array through as the root.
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
    // The stream is reused, so both its old text and its error flags are reset.
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return out.str();
}

std::string quote(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out.push_back('"');
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be escaped
        // as control bytes.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::optional<std::string> text(const Json::Value& object, const char* key, size_t maxBytes) {
    const Json::Value& v = object[key];
    // A missing key reads as null and so fails here too.
    if (!v.isString()) return std::nullopt;
    std::string s = v.asString();
    // Counted in bytes, not characters; exactly maxBytes still passes.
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
