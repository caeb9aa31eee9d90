// Pictures are read from the assets and the writable directory (downloaded promotion pictures):
// any bytes must decode to a texture within the size limits or to nothing.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AutoreleasePool pool; // frees the decoded texture when the input is done
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Each picture is decoded as the format its name says; try the bytes as both.
    for (const char* name : {"fuzz.png", "fuzz.webp"})
        if (engine::Texture* t = engine::TextureCache::decode(bytes, name)) (void)t->getPixelsWide();
    return 0;
}
