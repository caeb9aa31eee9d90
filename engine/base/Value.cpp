/*
 * Holds one loosely typed value and converts between kinds on request. A type tag says which
 * storage is live: the number union, the string or one of two heap containers, and the accessors
 * check that tag before they read. Text goes through the parsing helpers at the top, which report
 * failure so that the accessors can fall back to zero or false. Copies are deep and a move leaves
 * its source as NONE, so a VECTOR or MAP tag goes with a container that exists.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {

// Shared results for const container reads on a value of another kind, so such a read returns a
// reference without allocating or changing the value.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// The length of the decimal number at the start of [first, last): '-'? digits ('.' digits)?
// (e sign? digits)?, with digits on at least one side of the point; 0 when there is none.
std::size_t decimalLength(const char* first, const char* last) {
    const char* p = first;
    auto digits = [&] {
        const char* from = p;
        while (p < last && *p >= '0' && *p <= '9')
            ++p;
        return p != from;
    };
    if (p < last && *p == '-') ++p;
    bool any = digits();
    if (p < last && *p == '.') {
        ++p;
        // digits() stands first because it must run to step over the fraction even when any is
        // already true. With the operands swapped, "1.5" would stop after "1." and read as 1.
        any = digits() || any;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        // An exponent counts only when digits follow it. For "2em" the position returns to the end
        // of the mantissa, so the length is 1 and the number is 2.
        const char* mantissaEnd = p++;
        if (p < last && (*p == '+' || *p == '-')) ++p;
        if (!digits()) p = mantissaEnd;
    }
    return static_cast<std::size_t>(p - first);
}

// Reads a double whatever the process's locale: the token is checked here and converted by a
// stream in the classic locale (the browser's C++ library has no floating from_chars).
std::from_chars_result readDouble(const char* first, const char* last, double& out) {
    const std::size_t n = decimalLength(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    std::istringstream in(std::string(first, n));
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail()) {
        // Out of range: the stream gives up where from_chars would say so.
        return {first + n, std::errc::result_out_of_range};
    }
    out = v;
    return {first + n, std::errc()};
}

// Leading blanks and a '+' are allowed; trailing text is ignored (asset files are hand-written).
template <typename T> bool parseNumber(const std::string& s, T& out) {
    // std::from_chars skips neither blanks nor a plus sign, so both are stepped over here: "
    // +42px" gives 42. On overflow or without a leading number the result is false and out keeps
    // its value.
    const char* first = s.data();
    const char* last = first + s.size();
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    if (first < last && *first == '+') ++first;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = readDouble(first, last, out);
    else
        r = std::from_chars(first, last, out);
    return r.ec == std::errc() && r.ptr != first;
}

bool parseInt64(const std::string& s, int64_t& out) {
    return parseNumber(s, out);
}
bool parseDouble(const std::string& s, double& out) {
    return parseNumber(s, out);
}

// Casting NaN or a double outside the int64 range is undefined, so those cases are settled before
// the cast. NaN needs its own test because it fails both comparisons. The cast cuts toward zero:
// -2.9 gives -2.
int64_t doubleToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547748e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547748e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

} // namespace

Value::Value(bool v) : m_type(Type::BOOLEAN) {
    m_num.b = v;
}
Value::Value(int v) : m_type(Type::INTEGER) {
    m_num.i = v;
}
Value::Value(int64_t v) : m_type(Type::INTEGER) {
    m_num.i = v;
}
Value::Value(double v) : m_type(Type::REAL) {
    m_num.d = v;
}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and std::string is not. A null pointer becomes an empty STRING, not NONE.
Value::Value(const char* v) : m_type(Type::STRING), m_str(v ? v : "") {}
Value::Value(std::string v) : m_type(Type::STRING), m_str(std::move(v)) {}
Value::Value(ValueVector v) : m_type(Type::VECTOR), m_vec(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : m_type(Type::MAP), m_map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : m_type(other.m_type), m_num(other.m_num), m_str(std::move(other.m_str)), m_vec(std::move(other.m_vec)),
      m_map(std::move(other.m_map)) {
    // The source's container pointers are null now; if it kept a VECTOR or MAP tag, its next
    // container access would dereference null.
    other.m_type = Type::NONE;
}

// The copy is finished before this value changes, so a failed allocation leaves the old content in
// place.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other); // other may live inside this value's own container
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Move out first: other may be owned by one of our containers.
        Type type = other.m_type;
        auto num = other.m_num;
        std::string str = std::move(other.m_str);
        auto vec = std::move(other.m_vec);
        auto map = std::move(other.m_map);
        // Last touch of other: replacing m_vec or m_map below may destroy the container it lives
        // in.
        other.m_type = Type::NONE;
        m_type = type;
        m_num = num;
        m_str = std::move(str);
        m_vec = std::move(vec);
        m_map = std::move(map);
    }
    return *this;
}

Value::~Value() = default;

void Value::reset() {
    m_type = Type::NONE;
    m_num.i = 0;
    m_str.clear();
    m_vec.reset();
    m_map.reset();
}

// Copying a container copies its elements through the copy constructor, which comes back here for
// each nested value, so two values share no storage.
void Value::copyFrom(const Value& other) {
    m_type = other.m_type;
    m_num = other.m_num;
    m_str = other.m_str;
    m_vec = other.m_vec ? std::make_unique<ValueVector>(*other.m_vec) : nullptr;
    m_map = other.m_map ? std::make_unique<ValueMap>(*other.m_map) : nullptr;
}

bool Value::asBool() const {
    switch (m_type) {
    case Type::BOOLEAN:
        return m_num.b;
    case Type::INTEGER:
        return m_num.i != 0;
    case Type::REAL:
        return m_num.d != 0.0;
    case Type::STRING: {
        if (m_str == "true" || m_str == "TRUE" || m_str == "True" || m_str == "yes" || m_str == "YES")
            return true;
        double d = 0;
        // Other text counts by its leading number: "2" is true, "0.0" and "on" are false.
        return parseDouble(m_str, d) && d != 0.0;
    }
    default:
        return false;
    }
}

int64_t Value::asInt64() const {
    switch (m_type) {
    case Type::BOOLEAN:
        return m_num.b ? 1 : 0;
    case Type::INTEGER:
        return m_num.i;
    case Type::REAL:
        return doubleToInt64(m_num.d);
    case Type::STRING: {
        int64_t i = 0;
        if (parseInt64(m_str, i)) return i;
        double d = 0;
        // Reached when the text has no leading integer or one too large for int64: ".5" gives 0,
        // and "99999999999999999999" saturates to the largest int64.
        if (parseDouble(m_str, d)) return doubleToInt64(d);
        if (m_str == "true") return 1;
        return 0;
    }
    default:
        return 0;
    }
}

int Value::asInt() const {
    int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (m_type) {
    case Type::BOOLEAN:
        return m_num.b ? 1.0 : 0.0;
    case Type::INTEGER:
        return static_cast<double>(m_num.i);
    case Type::REAL:
        return m_num.d;
    case Type::STRING: {
        double d = 0;
        if (parseDouble(m_str, d)) return d;
        return m_str == "true" ? 1.0 : 0.0;
    }
    default:
        return 0.0;
    }
}

std::string Value::asString() const {
    switch (m_type) {
    case Type::BOOLEAN:
        return m_num.b ? "true" : "false";
    case Type::INTEGER:
        return std::to_string(m_num.i);
    case Type::REAL: {
        char buf[32];
        // Seventeen significant digits bring back any finite double, so this text is the fallback
        // when fewer do not. Infinity and NaN end up with it too, because their text does not
        // parse.
        std::snprintf(buf, sizeof buf, "%.17g", m_num.d);
        // Shortest text that reads back to the same number.
        for (int prec = 1; prec < 17; ++prec) {
            // The precision counts significant digits: 0.25 fails at 1 as "0.2" and stops at 2,
            // while 100.0 already stops at 1 as "1e+02".
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", prec, m_num.d);
            double back = 0;
            if (parseDouble(shorter, back) && back == m_num.d) return shorter;
        }
        return buf;
    }
    case Type::STRING:
        return m_str;
    default:
        return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return m_type == Type::VECTOR ? *m_vec : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return m_type == Type::MAP ? *m_map : kEmptyMap;
}

// Overload choice follows constness: on a non-const value this version runs even for a plain read,
// and it discards a string, number or map held before. Read through a const reference to keep the
// content.
ValueVector& Value::asValueVector() {
    if (m_type != Type::VECTOR) {
        reset();
        m_type = Type::VECTOR;
        m_vec = std::make_unique<ValueVector>();
    }
    return *m_vec;
}

ValueMap& Value::asValueMap() {
    if (m_type != Type::MAP) {
        reset();
        m_type = Type::MAP;
        m_map = std::make_unique<ValueMap>();
    }
    return *m_map;
}

bool Value::operator==(const Value& other) const {
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case Type::NONE:
        return true;
    case Type::BOOLEAN:
        return m_num.b == other.m_num.b;
    case Type::INTEGER:
        return m_num.i == other.m_num.i;
    case Type::REAL:
        return m_num.d == other.m_num.d;
    case Type::STRING:
        return m_str == other.m_str;
    case Type::VECTOR:
        return *m_vec == *other.m_vec;
    case Type::MAP:
        return *m_map == *other.m_map;
    }
    return false;
}

} // namespace engine
