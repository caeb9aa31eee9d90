#pragma once
// A picture on the scene graph: a texture and the rectangle of it shown, anchored at its centre.
// Without a texture a sprite given a texture rectangle fills that rectangle with its colour (the
// dimming panels); without either it draws nothing and has zero size.
//
// A picture that cannot be loaded leaves the sprite empty (zero size, no texture) and logs it, so
// a missing file shows as nothing rather than ending the game. Callers that want a fallback
// picture check getTexture().
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole new texture. Null leaves the sprite drawing nothing (its size is kept)
    // until it is given a texture rectangle, which it then fills with its colour.
    virtual void setTexture(Texture* texture);
    void setTexture(const std::string& filename);
    Texture* getTexture() const { return m_texture.get(); }

    // The part of the texture shown, in texture pixels (origin top left); it also becomes the
    // content size. On an untextured sprite it is the coloured rectangle.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& filename);
    // A new frame of what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Frame animation: sprite frames are shown, anything else is ignored.
    void setDisplayFrame(Ref* frame) override;
    Ref* getDisplayFrame() const override { return getSpriteFrame(); }

    void setFlippedX(bool flipped) { m_flipX = flipped; }
    void setFlippedY(bool flipped) { m_flipY = flipped; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;

private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_hasRect = false; // untextured sprites draw only once given a rectangle
    bool m_flipX = false, m_flipY = false;
};

} // namespace engine
