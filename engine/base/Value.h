#pragma once
// A small variant value: what property lists and other loosely typed data are read into.
// Conversions between the scalar kinds are lenient (a number reads as text, "true" reads as
// a bool) because asset files are written by hand and the game prefers a fallback to an error.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, REAL, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(int64_t v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::NONE; }

    // Scalars convert among themselves; containers and NONE give the zero value.
    bool asBool() const;
    int asInt() const; // saturates to the int range
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;

    // Empty containers when the value holds another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector(); // turns the value into an empty vector first if needed
    ValueMap& asValueMap();       // likewise for a map

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value Null;

private:
    void reset();
    void copyFrom(const Value& other);

    Type m_type = Type::NONE;
    union {
        bool b;
        int64_t i;
        double d;
    } m_num{};
    std::string m_str;
    std::unique_ptr<ValueVector> m_vec;
    std::unique_ptr<ValueMap> m_map;
};

} // namespace engine
