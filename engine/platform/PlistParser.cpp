/*
 * Turns property-list text into a tree of Values by recursive descent over a tinyxml2 document.
 * parse() bounds the input, steps inside an optional plist wrapper and hands the root to
 * convert(), which builds scalars itself and passes containers to convertDict() and
 * convertArray(); these call convert() again one level deeper. A false from any level travels
 * straight up, so parse() drops the half-built tree and returns an empty Value.
 */
#include "engine/platform/PlistParser.h"

#include "util/Log.h"

#include <cstdio>
#include <cstring>
#include <tinyxml2.h>

namespace engine {

namespace {

using tinyxml2::XMLElement;

bool convert(const XMLElement* el, int depth, Value& out);

// GetText() gives null for an element without text, so an empty string element reads as "" instead
// of failing.
std::string textOf(const XMLElement* el) {
    const char* t = el->GetText();
    return t ? std::string(t) : std::string();
}

// " 42\n" has b = 1 and e = 2, so substr(1, 2) gives "42"; text of whitespace alone gives "".
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool convertDict(const XMLElement* el, int depth, Value& out) {
    ValueMap& map = out.asValueMap();
    for (const XMLElement* child = el->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0)
            return false; // a value without its key: the dictionary is malformed
        std::string key = textOf(child);
        const XMLElement* valueEl = child->NextSiblingElement();
        if (!valueEl) return false;
        Value v;
        if (!convert(valueEl, depth + 1, v)) return false;
        map.emplace(std::move(key), std::move(v)); // a repeated key keeps its first value
        // Each pass uses two siblings. For key, integer, key, string, child moves onto the integer
        // here, so the loop's own step lands on the second key.
        child = valueEl;
    }
    return true;
}

bool convertArray(const XMLElement* el, int depth, Value& out) {
    ValueVector& vec = out.asValueVector();
    for (const XMLElement* child = el->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Value v;
        if (!convert(child, depth + 1, v)) return false;
        vec.push_back(std::move(v));
    }
    return true;
}

bool convert(const XMLElement* el, int depth, Value& out) {
    // The root has depth 0, so depths 0 to 64 pass and 65 fails the document. This bounds the
    // mutual recursion and with it the stack.
    if (depth > PlistParser::kMaxDepth) return false;
    const char* name = el->Name();
    if (std::strcmp(name, "dict") == 0) return convertDict(el, depth, out);
    if (std::strcmp(name, "array") == 0) return convertArray(el, depth, out);
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = Value(textOf(el));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        // Lenient: a malformed number reads as 0 rather than losing the whole file.
        out = Value(Value(trimmed(textOf(el))).asInt64());
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = Value(Value(trimmed(textOf(el))).asDouble());
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = Value(false);
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        out = Value(trimmed(textOf(el))); // kept as its base64 text; the game has no binary data
        return true;
    }
    // An unknown tag fails the whole document, not just its own element.
    return false;
}

} // namespace

Value PlistParser::parse(std::string_view xml) {
    // Every element costs at least one '<' (its tag); counting them bounds the tree up front.
    std::size_t tags = 0;
    // An element with a closing tag costs two '<', so the limit is 2 * 65536 + 16 = 131088 and the
    // next '<' ends the scan.
    for (char c : xml)
        if (c == '<' && ++tags > 2 * kMaxElements + 16) {
            Log::warn("PlistParser", "refusing a list of more than %zu elements", kMaxElements);
            return Value();
        }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return Value();
    const XMLElement* root = doc.RootElement();
    if (!root) return Value();
    if (std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        // A wrapper must hold exactly one element. Without a wrapper the root itself is converted,
        // so a bare dict is accepted.
        if (!root || root->NextSiblingElement()) return Value();
    }
    Value result;
    if (!convert(root, 0, result)) return Value();
    return result;
}

ValueMap PlistParser::parseMap(std::string_view xml) {
    Value v = parse(xml);
    if (v.getType() != Value::Type::MAP) return ValueMap();
    return std::move(v.asValueMap());
}

ValueVector PlistParser::parseVector(std::string_view xml) {
    Value v = parse(xml);
    if (v.getType() != Value::Type::VECTOR) return ValueVector();
    return std::move(v.asValueVector());
}

} // namespace engine
