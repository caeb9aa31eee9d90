#pragma once
// A texture and the rectangle of it (texture pixels, origin top left) that a sprite shows.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    // The rectangle is clipped to the texture; null for a null texture.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    // A whole picture through the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& filename);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> m_texture;
    Rect m_rect;
};

} // namespace engine
