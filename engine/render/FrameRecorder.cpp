#include "engine/render/FrameRecorder.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {
bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
bool sameRect(const Rect& x, const Rect& y) {
    return x.origin.x == y.origin.x && x.origin.y == y.origin.y && x.size.width == y.size.width &&
           x.size.height == y.size.height;
}
} // namespace

bool FrameRecorder::Command::operator==(const Command& o) const {
    return op == o.op && flipX == o.flipX && flipY == o.flipY && color == o.color && serial == o.serial &&
           sameTransform(m, o.m) && sameRect(rect, o.rect) && sameRect(source, o.source);
}

void FrameRecorder::beginFrame() {
    m_current.clear();
    m_textures.clear();
}

void FrameRecorder::fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) {
    m_current.push_back(Command{Op::Fill, false, false, color, nodeToWorld, rect, {}, 0});
}

void FrameRecorder::drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                                const Rect& dest, const Color4B& tint, bool flipX, bool flipY) {
    m_current.push_back(
        Command{Op::Picture, flipX, flipY, tint, nodeToWorld, dest, source, texture.getSerial()});
    m_textures.push_back(&texture);
}

void FrameRecorder::pushClip(const AffineTransform& nodeToWorld, const Rect& rect) {
    m_current.push_back(Command{Op::PushClip, false, false, {}, nodeToWorld, rect, {}, 0});
}

void FrameRecorder::popClip() {
    m_current.push_back(Command{Op::PopClip, false, false, {}, {}, {}, {}, 0});
}

bool FrameRecorder::changed() const {
    return !m_shownValid || m_current != m_shown;
}

void FrameRecorder::replay(Renderer& target) {
    target.beginFrame();
    std::size_t picture = 0;
    for (const Command& c : m_current) {
        switch (c.op) {
        case Op::Fill:
            target.fillRect(c.m, c.rect, c.color);
            break;
        case Op::Picture:
            target.drawTexture(c.m, *m_textures[picture++], c.source, c.rect, c.color, c.flipX, c.flipY);
            break;
        case Op::PushClip:
            target.pushClip(c.m, c.rect);
            break;
        case Op::PopClip:
            target.popClip();
            break;
        }
    }
    target.endFrame();
    m_shown.swap(m_current);
    m_shownValid = true;
    m_current.clear();
    m_textures.clear();
}

} // namespace engine
