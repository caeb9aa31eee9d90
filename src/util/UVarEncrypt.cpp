/*
 * Keeps a map whose keys and values are both base64 text. Typed setters turn their value into
 * bytes and go through SetVar, and typed getters start from GetVar, so values are encoded and
 * decoded in one place. An absent name and a stored empty value both read as an empty string, so
 * the fallback overloads treat them alike.
 */
#include "util/UVarEncrypt.h"

#include "util/base64.h"
#include "util/kvutils.h"

#include <cstdio>
#include <cstring>

std::string UVarEncrypt::encode(const std::string& plain) {
    return base64_encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

void UVarEncrypt::SetVar(const std::string& name, const void* value, size_t length) {
    m_vars[encode(name)] = base64_encode(static_cast<const unsigned char*>(value), length);
}

std::string UVarEncrypt::GetVar(const std::string& name) const {
    auto it = m_vars.find(encode(name));
    if (it == m_vars.end()) return std::string();
    return base64_decode(it->second);
}

void UVarEncrypt::SetVarString(const std::string& name, const std::string& text) {
    SetVar(name, text.c_str(), std::strlen(text.c_str()));
}

std::string UVarEncrypt::GetVarString(const std::string& name) const {
    return GetVar(name);
}

std::string UVarEncrypt::GetVarString(const std::string& name, const std::string& fallback) const {
    std::string value = GetVar(name);
    return value.empty() ? fallback : value;
}

void UVarEncrypt::SetVarInt32(const std::string& name, int32_t value) {
    char text[64];
    // The longest text, -2147483648, has 11 characters, so 64 bytes never cut it and n is its real
    // length; the NUL is not stored.
    const int n = std::snprintf(text, sizeof text, "%d", value);
    SetVar(name, text, static_cast<size_t>(n));
}

int32_t UVarEncrypt::GetVarInt32(const std::string& name) const {
    return kvutils::parseInt32(GetVar(name));
}

int32_t UVarEncrypt::GetVarInt32(const std::string& name, int32_t fallback) const {
    const std::string value = GetVar(name);
    // Emptiness is tested before parsing: parseInt32 reads empty text as 0, which would look like
    // a stored 0.
    return value.empty() ? fallback : kvutils::parseInt32(value);
}

void UVarEncrypt::SetVarInt64(const std::string& name, int64_t value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    SetVar(name, text, static_cast<size_t>(n));
}

int64_t UVarEncrypt::GetVarInt64(const std::string& name) const {
    return kvutils::parseInt64(GetVar(name));
}

int64_t UVarEncrypt::GetVarInt64(const std::string& name, int64_t fallback) const {
    const std::string value = GetVar(name);
    return value.empty() ? fallback : kvutils::parseInt64(value);
}
