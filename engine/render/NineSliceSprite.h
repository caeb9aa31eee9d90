#pragma once
// A picture stretched to any size without stretching its corners: the cap insets mark the centre
// rectangle of the picture (pixels, origin top left); corners keep their size, edges stretch along
// one axis and the centre along both. When the size is smaller than the two corners together,
// the corners shrink to fit.
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class NineSliceSprite : public Node {
public:
    // A picture that cannot be loaded gives an empty node of zero size (logged by the cache).
    // Insets of zero size mean the middle third each way.
    static NineSliceSprite* create(const std::string& filename, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

    bool init() override;

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_insets; }
    // The size it is drawn at (content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The picture's own size.
    Size getOriginalSize() const { return m_frame ? m_frame->getRect().size : Size(); }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    NineSliceSprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    Rect m_insets;
};

} // namespace engine
