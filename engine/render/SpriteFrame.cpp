/*
 * Pairs a retained texture with a rectangle cut to its bounds; the file and whole-texture
 * factories both funnel into the clipping one, and null passes through.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    float x0 = std::clamp(rect.getMinX(), 0.0f, w), y0 = std::clamp(rect.getMinY(), 0.0f, h);
    // The lower bound is x0, so the width cannot go negative: on a 100 wide texture, 80..130
    // becomes 80..100, and 120..150 becomes an empty 100..100.
    float x1 = std::clamp(rect.getMaxX(), x0, w), y1 = std::clamp(rect.getMaxY(), y0, h);
    f->m_rect = Rect(x0, y0, x1 - x0, y1 - y0);
    return autoreleased(f);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& filename) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename));
}

} // namespace engine
