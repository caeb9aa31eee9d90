// Bitmap-font files ship with the assets and may be damaged or edited: any bytes must parse to a
// font description or to nothing, and text of any bytes must decode and wrap without crashing.
#include "engine/render/BitmapFont.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto desc = engine::BitmapFont::parse(text);
    if (desc) (void)desc->glyphs.size();
    std::u32string cps = engine::utf8::decode(text);
    auto lines = engine::LineBreaker::wrap(
        cps, 7, [](const std::u32string& s) { return static_cast<float>(s.size()); });
    (void)engine::utf8::encode(cps);
    (void)lines.size();
    return 0;
}
