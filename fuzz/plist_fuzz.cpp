// Property lists come from asset files a modder or a damaged install may change: any bytes must
// parse to a value or to nothing, never crash or read out of bounds.
#include "engine/platform/PlistParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Value v = engine::PlistParser::parse(text);
    (void)v.asString();
    (void)engine::PlistParser::parseMap(text).size();
    return 0;
}
