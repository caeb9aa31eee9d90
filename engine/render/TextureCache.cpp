#include "engine/render/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "util/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
TextureCache* s_instance = nullptr;

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t le24(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

enum class Format { None, Png, Webp };

// The format the file name announces. Only that decoder ever sees the bytes: the image library's
// own sniffing would hand a file named .webp to whichever of its decoders claims it first (one
// that rasterises vector text at the size the text asks for, past every check here).
Format formatOfName(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        if (name.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i])
                return false;
        return true;
    };
    if (endsWith(".png")) return Format::Png;
    if (endsWith(".webp")) return Format::Webp;
    return Format::None;
}

// Every chunk of a PNG must lie inside the bytes, up to IEND. The PNG decoder reads through a
// stream that gives it nothing (and no error) past the end, so one chunk claiming megabytes in a
// short file sends it through megabytes of nothing, checksum and all.
bool pngChunksFit(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = be32(p + at);
        if (length > bytes.size() - at - 12) return false;
        const bool end = std::equal(p + at + 4, p + at + 8, "IEND");
        at += 12 + std::size_t(length);
        if (end) return true;
    }
    return false;
}

// Reads the picture size from the header of the named format so that a hostile header cannot
// make the decoder allocate a huge surface. False when the bytes do not start as that format.
bool headerSize(Format format, const std::string& bytes, long long& w, long long& h) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (format == Format::Png) {
        if (n < 24 || !std::equal(pngSig, pngSig + 8, p) || !std::equal(p + 12, p + 16, "IHDR")) return false;
        w = be32(p + 16);
        h = be32(p + 20);
        return pngChunksFit(bytes);
    }
    if (format != Format::Webp) return false;
    if (n < 30 || !std::equal(p, p + 4, "RIFF") || !std::equal(p + 8, p + 12, "WEBP")) return false;
    const unsigned char* c = p + 12; // first chunk header, its data at c + 8
    if (std::equal(c, c + 4, "VP8X")) {
        w = le24(c + 12) + 1LL;
        h = le24(c + 15) + 1LL;
        return true;
    }
    if (std::equal(c, c + 4, "VP8L")) {
        if (c[8] != 0x2f) return false;
        std::uint32_t bits =
            c[9] | std::uint32_t(c[10]) << 8 | std::uint32_t(c[11]) << 16 | std::uint32_t(c[12]) << 24;
        w = (bits & 0x3fff) + 1LL;
        h = ((bits >> 14) & 0x3fff) + 1LL;
        return true;
    }
    if (std::equal(c, c + 4, "VP8 ")) {
        // Frame tag (3 bytes), start code 9d 01 2a, then 14-bit width and height.
        const unsigned char* f = c + 8;
        if (f[3] != 0x9d || f[4] != 0x01 || f[5] != 0x2a) return false;
        w = (f[6] | f[7] << 8) & 0x3fff;
        h = (f[8] | f[9] << 8) & 0x3fff;
        return true;
    }
    return false;
}
} // namespace

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

Texture* TextureCache::decode(const std::string& bytes, const std::string& what) {
    const Format format = formatOfName(what);
    long long w = 0, h = 0;
    if (!headerSize(format, bytes, w, h)) {
        Log::warn("TextureCache", "%s is not a %s picture", what.c_str(),
                  format == Format::Png    ? "PNG"
                  : format == Format::Webp ? "WebP"
                                           : "PNG or WebP");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        Log::warn("TextureCache", "%s has a refused size %lldx%lld", what.c_str(), w, h);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = nullptr;
    if (rw) {
        surface = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadWEBP_RW(rw);
        SDL_RWclose(rw);
    }
    if (!surface) {
        Log::warn("TextureCache", "cannot decode %s: %s", what.c_str(), IMG_GetError());
        return nullptr;
    }
    if (surface->w != w || surface->h != h) {
        // The decoder disagrees with the header: do not trust either.
        Log::warn("TextureCache", "%s decodes to %dx%d, header says %lldx%lld", what.c_str(), surface->w,
                  surface->h, w, h);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return Texture::createWithSurface(surface, what);
}

Texture* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(filename);
    if (path.empty()) {
        Log::warn("TextureCache", "picture %s not found", filename.c_str());
        return nullptr;
    }
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second.get();
    std::string bytes;
    if (!fu->readFile(path, bytes, kMaxFileBytes)) {
        Log::warn("TextureCache", "cannot read %s", path.c_str());
        return nullptr;
    }
    Texture* t = decode(bytes, path);
    if (!t) return nullptr;
    m_textures.emplace(path, t);
    return t;
}

SDL_Surface* TextureCache::reloadPixels(const std::string& path) {
    std::string bytes;
    if (!FileUtils::getInstance()->readFile(path, bytes, kMaxFileBytes)) return nullptr;
    Texture* t = decode(bytes, path);
    return t ? t->takeSurface() : nullptr;
}

Texture* TextureCache::getTextureForKey(const std::string& filename) const {
    auto it = m_textures.find(filename);
    if (it == m_textures.end()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
        it = m_textures.find(path);
    }
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& filename) {
    if (Texture* t = getTextureForKey(filename)) removeTexture(t);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

} // namespace engine
