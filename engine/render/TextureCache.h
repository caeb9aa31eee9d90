#pragma once
// Pictures loaded once and kept by their full path. PNG and WebP files are read through the
// asset search paths; a file that is missing, too large or does not decode yields null and a
// line in the debug log, never a crash.
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>

struct SDL_Surface;

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of a picture file (searched along the asset search paths), loading it on first
    // use. Null when it cannot be loaded; failures are not cached, so a later call tries again.
    Texture* addImage(const std::string& filename);
    // The cached texture for a file name or full path, without loading.
    Texture* getTextureForKey(const std::string& filename) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& filename);
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

    // Pictures whose header announces more pixels than this are refused before decoding.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;
    static constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;

    // Decodes a PNG or WebP held in memory, as the format the name `what` ends in (".png",
    // ".webp"); null (and a log line naming `what`) for any other name, bytes that are not that
    // format, a truncated picture, or one larger than the limits above.
    static Texture* decode(const std::string& bytes, const std::string& what);
    // The pixels of a picture file decoded again, with the same checks as a first load (null
    // when it can no longer be read or decoded): the reloader of textures that dropped theirs.
    static SDL_Surface* reloadPixels(const std::string& path);

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
};

} // namespace engine
