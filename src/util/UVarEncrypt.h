#pragma once
// In-memory name/value store that never holds a value in plain form: names and values are
// kept base64-encoded and decoded only while read. Integers are stored as decimal text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class UVarEncrypt {
public:
    UVarEncrypt() = default;
    virtual ~UVarEncrypt() = default;

    void SetVar(const std::string& name, const void* value, size_t length);
    std::string GetVar(const std::string& name) const;

    // Stores the text up to its first NUL, as a C text would be.
    void SetVarString(const std::string& name, const std::string& text);
    std::string GetVarString(const std::string& name) const;
    // The fallback also replaces a stored empty text.
    std::string GetVarString(const std::string& name, const std::string& fallback) const;

    void SetVarInt32(const std::string& name, int32_t value);
    int32_t GetVarInt32(const std::string& name) const;
    // The fallback applies only to an empty (or absent) value; "abc" still reads 0.
    int32_t GetVarInt32(const std::string& name, int32_t fallback) const;

    void SetVarInt64(const std::string& name, int64_t value);
    int64_t GetVarInt64(const std::string& name) const;
    int64_t GetVarInt64(const std::string& name, int64_t fallback) const;

    size_t size() const { return m_vars.size(); }

private:
    static std::string encode(const std::string& plain);

    std::map<std::string, std::string> m_vars; // encoded name -> encoded value
};
