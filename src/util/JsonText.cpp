/*
 * Wraps jsoncpp so that a refused text ends as false or an empty optional instead of an exception.
 * Parsing checks the byte size first, then takes this thread's cached reader for the depth and
 * strictness asked for. The typed reads look a key up through one helper and refuse wrong types.
 * Readers, the writer and its stream are kept per thread, so they are shared without a lock.
 */
#include "util/JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

// Building a reader reads every setting of the builder again, so each thread keeps one reader
// per kind of limits it has used (a handful: the limits come from code, never from a text).
Json::CharReader& readerFor(const JsonText::Limits& limits) {
    struct Cached {
        int depth;
        bool strict;
        std::unique_ptr<Json::CharReader> reader;
    };
    // maxBytes is no part of the key, since parse() checks it before asking for a reader. The
    // unique_ptr keeps each reader at its address when the vector grows, so a returned reference
    // stays good.
    thread_local std::vector<Cached> cache;
    for (const Cached& c : cache)
        if (c.depth == limits.maxDepth && c.strict == limits.strict) return *c.reader;
    Json::CharReaderBuilder builder;
    if (limits.strict)
        Json::CharReaderBuilder::strictMode(&builder.settings_);
    else
        builder["collectComments"] = false;
    // Set after strictMode(), which writes a stack limit of its own and would overwrite this one.
    builder["stackLimit"] = limits.maxDepth;
    cache.push_back(
        {limits.maxDepth, limits.strict, std::unique_ptr<Json::CharReader>(builder.newCharReader())});
    return *cache.back().reader;
}

// Null for a non-object as well as for a missing key, so callers need one check; find() on an
// array or a string is an error in jsoncpp.
const Json::Value* member(const Json::Value& object, const char* key) {
    if (!object.isObject()) return nullptr;
    return object.find(key, key + std::char_traits<char>::length(key));
}

} // namespace

bool JsonText::parse(const std::string& text, Json::Value& out) {
    return parse(text, Limits{}, out);
}

bool JsonText::parse(const std::string& text, const Limits& limits, Json::Value& out) {
    out = Json::Value();
    if (text.size() > limits.maxBytes) return false;
    std::string errors;
    try {
        if (readerFor(limits).parse(text.data(), text.data() + text.size(), &out, &errors)) return true;
    } catch (const std::exception&) {
        // Nesting past the limit throws; it is just a text we do not read.
    }
    // A reader that fails midway may have filled part of `out`.
    out = Json::Value();
    return false;
}

std::optional<Json::Value> JsonText::parseObject(const std::string& text, const Limits& limits) {
    Json::Value out;
    if (!parse(text, limits, out) || !out.isObject()) return std::nullopt;
    return out;
}

std::string JsonText::write(const Json::Value& value) {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    thread_local const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    thread_local std::ostringstream out;
    // The stream is reused: str() drops the previous text and clear() resets its error flags.
    out.str(std::string());
    out.clear();
    writer->write(value, &out);
    return out.str();
}

std::string JsonText::quote(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out.push_back('"');
    for (const char ch : text) {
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

std::optional<std::string> JsonText::text(const Json::Value& object, const char* key, size_t maxBytes) {
    const Json::Value* v = member(object, key);
    if (!v || !v->isString()) return std::nullopt;
    std::string s = v->asString();
    if (s.size() > maxBytes) return std::nullopt;
    return s;
}

std::optional<int64_t> JsonText::integer(const Json::Value& object, const char* key) {
    const Json::Value* v = member(object, key);
    // 3.5, the string "3" and numbers beyond int64_t all give nothing.
    if (!v || !v->isInt64()) return std::nullopt;
    return v->asInt64();
}
