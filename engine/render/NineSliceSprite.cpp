/*
 * Draws a picture as a three by three grid whose corners keep their size while the rest stretches.
 * The cap insets are fixed against the picture's size when set, and each draw turns them and the
 * current content size into source and target bands, so resizing needs no other update. Without a
 * frame nothing is drawn.
 */
#include "engine/render/NineSliceSprite.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& filename, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrame::create(filename), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* n = new NineSliceSprite();
    n->init();
    if (frame) {
        // The frame must be stored before the insets are set, since they are clamped to its size.
        n->m_frame = frame;
        n->setContentSize(frame->getRect().size);
        n->setCapInsets(capInsets);
    }
    return autoreleased(n);
}

bool NineSliceSprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    Size s = getOriginalSize();
    // One empty side is enough to replace the whole rectangle: a 30 by 60 picture gets (10, 20,
    // 10, 20).
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        m_insets = Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
        return;
    }
    // Keep the centre inside the picture.
    float x0 = std::clamp(insets.getMinX(), 0.0f, s.width), y0 = std::clamp(insets.getMinY(), 0.0f, s.height);
    // Using x0 as the lower bound keeps the centre's width from going negative.
    float x1 = std::clamp(insets.getMaxX(), x0, s.width), y1 = std::clamp(insets.getMaxY(), y0, s.height);
    m_insets = Rect(x0, y0, x1 - x0, y1 - y0);
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_frame) return;
    const Rect& fr = m_frame->getRect();
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;

    // Source bands (picture pixels, top to bottom / left to right).
    const float sx[4] = {0, m_insets.getMinX(), m_insets.getMaxX(), fr.size.width};
    const float sy[4] = {0, m_insets.getMinY(), m_insets.getMaxY(), fr.size.height};
    // Target bands: corners keep their size unless they do not fit.
    auto bands = [](const float* src, float total, float* out) {
        float lead = src[1], trail = src[3] - src[2];
        // Corners of 10 and 10 in a total of 15 give 0.75, so both inner edges land on 7.5 and the
        // middle band vanishes. Each axis shrinks separately.
        float k = lead + trail > total ? total / (lead + trail) : 1.0f;
        out[0] = 0;
        out[1] = lead * k;
        out[2] = total - trail * k;
        out[3] = total;
    };
    float dx[4], dy[4];
    bands(sx, size.width, dx);
    bands(sy, size.height, dy); // measured from the top

    Color4B tint(getColor(), getOpacity());
    Texture& tex = *m_frame->getTexture();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
            // Skips bands without area, such as a squeezed-out middle or insets touching the
            // picture's edge.
            if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) continue;
            Rect source(fr.getMinX() + sx[col], fr.getMinY() + sy[row], sw, sh);
            // Flips rows to y up: at height 100, a top row 10 high starts at y 90.
            Rect dest(dx[col], size.height - dy[row + 1], w, h);
            renderer.drawTexture(nodeToWorld, tex, source, dest, tint);
        }
}

} // namespace engine
