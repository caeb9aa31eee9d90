/*
 * Builds sprites and draws a rectangle of a texture, or a plain coloured box. Each create function
 * allocates, runs one init function and hands the result to made(). The texture, file and frame
 * setters all end up in setTextureRect(), which stores the source rectangle and makes it the
 * node's size. draw() then reads only that stored state, so loading and measuring are over before
 * a frame is drawn.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

namespace {
// A failed object is deleted directly because it has not been handed to autorelease yet.
Sprite* made(bool ok, Sprite* s) {
    if (!ok) {
        delete s;
        return nullptr;
    }
    return autoreleased(s);
}
} // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return made(s->init(), s);
}

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    return made(s->initWithFile(filename), s);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    return made(s->initWithTexture(texture), s);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite();
    return made(s->initWithTexture(texture, rect), s);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return made(s->initWithSpriteFrame(frame), s);
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// A failed load passes null on and still returns true, so create(filename) gives an empty sprite,
// not null.
bool Sprite::initWithFile(const std::string& filename) {
    // A missing picture has already been logged by the cache; the sprite stays empty.
    return initWithTexture(TextureCache::getInstance()->addImage(filename));
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!init()) return false;
    // Set directly, not through setTexture(), so the size is set once, from rect. A null texture
    // here gives a coloured box.
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    m_texture = texture;
    if (texture)
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    else
        m_hasRect = false; // a picture taken away leaves nothing drawn, not a white box
}

void Sprite::setTexture(const std::string& filename) {
    setTexture(TextureCache::getInstance()->addImage(filename));
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = Rect(rect.origin, Size(std::max(rect.size.width, 0.0f), std::max(rect.size.height, 0.0f)));
    m_hasRect = true;
    setContentSize(m_rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the current picture, unlike setTexture(nullptr), so a frame file that fails to
    // load changes nothing.
    if (!frame) return;
    m_texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& filename) {
    setSpriteFrame(SpriteFrame::create(filename));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return m_texture ? SpriteFrame::createWithTexture(m_texture.get(), m_rect) : nullptr;
}

void Sprite::setDisplayFrame(Ref* frame) {
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rectangle, not frame objects, so a separately made equal frame also
    // matches.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_hasRect || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    // The size comes from the texture rectangle; a later setContentSize() moves the anchor but
    // does not stretch the picture.
    Rect dest(Vec2(), m_rect.size);
    if (!m_texture) {
        renderer.fillRect(nodeToWorld, dest, Color4B(getColor(), getOpacity()));
        return;
    }
    renderer.drawTexture(nodeToWorld, *m_texture, m_rect, dest, Color4B(getColor(), getOpacity()), m_flipX,
                         m_flipY);
}

} // namespace engine
