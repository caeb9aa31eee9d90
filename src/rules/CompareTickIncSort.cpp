/*
 * Orders two JSON messages by tick, parsing both texts anew on every call.
 */
#include "rules/CompareTickIncSort.h"

#include "util/JsonText.h"

#include <cstdint>
#include <limits>

namespace {

// A missing or non-numeric member reads 0; jsoncpp's own conversions would throw instead.
int64_t tickOf(const Json::Value& root) {
    if (!root.isObject()) return 0;
    const Json::Value& ti = root["ti"];
    if (ti.isInt64()) return ti.asInt64();
    // The signed test has failed, so the value is above the int64 range and is capped.
    if (ti.isUInt64()) return std::numeric_limits<int64_t>::max();
    if (ti.isDouble()) {
        // Fractions are cut toward zero, 5.9 to 5. The limits sit just inside the int64 range,
        // because casting a double beyond it is undefined.
        const double d = ti.asDouble();
        if (d != d) return 0;
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    return 0;
}
} // namespace

bool CompareTickIncSort(const std::string& a, const std::string& b) {
    Json::Value ra, rb;
    if (!JsonText::parse(a, ra) || !JsonText::parse(b, rb)) return true;
    return tickOf(ra) < tickOf(rb);
}
