/*
 * Stores drawing calls as a list of commands and compares that list with the one last drawn. The
 * order is setPixelGrid, beginFrame, the drawing calls, then changed and, if wanted, replay. Each
 * command gets its place on the target computed as it is recorded, so later comparisons need no
 * geometry. Replay hands the commands to a real renderer, either for the whole frame or for a box
 * around the differences, and then makes the recorded list the shown one. Textures are held as
 * bare pointers, so they must stay alive from recording until replay.
 */
#include "engine/render/FrameRecorder.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The tolerance under which the pixel-grid back end treats an axis as unrotated.
constexpr float kAxisEps = 1e-3f;

bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
bool sameRect(const Rect& x, const Rect& y) {
    return x.origin.x == y.origin.x && x.origin.y == y.origin.y && x.size.width == y.size.width &&
           x.size.height == y.size.height;
}
} // namespace

// The bounds in box are left out on purpose: they are not rounded, so comparing them would report
// movements too small to change a pixel.
bool FrameRecorder::Command::operator==(const Command& o) const {
    return op == o.op && flipX == o.flipX && flipY == o.flipY && color == o.color && serial == o.serial &&
           std::equal(std::begin(place), std::end(place), std::begin(o.place)) && sameRect(source, o.source);
}

void FrameRecorder::setPixelGrid(const AffineTransform* designToTarget) {
    m_hasGrid = designToTarget != nullptr;
    m_grid = designToTarget ? *designToTarget : AffineTransform{};
}

// Works out place, which is compared, and box, which bounds a partial redraw. With a grid of scale
// 1 that flips y in a height of 1280, a 100 x 50 fill at (10.3, 20) gets the box 10.3, 1210,
// 110.3, 1260 and the place 10, 1210, 110, 1260, 1, 1. Moving it to x = 10.4 leaves the place as
// it was.
void FrameRecorder::locate(Command& c) const {
    // A PopClip has no rectangle; its place stays all zero, so two of them compare equal.
    if (c.op == Op::PopClip) return;
    const AffineTransform m = m_hasGrid ? m_grid * c.m : c.m;
    const Rect& r = c.rect;
    const Vec2 tl = m.apply(Vec2(r.getMinX(), r.getMaxY())), tr = m.apply(Vec2(r.getMaxX(), r.getMaxY())),
               bl = m.apply(Vec2(r.getMinX(), r.getMinY())), br = m.apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 ex = tr - tl, ey = bl - tl;
    c.box[0] = std::min({tl.x, tr.x, bl.x, br.x});
    c.box[1] = std::min({tl.y, tr.y, bl.y, br.y});
    c.box[2] = std::max({tl.x, tr.x, bl.x, br.x});
    c.box[3] = std::max({tl.y, tr.y, bl.y, br.y});
    // The same tests the pixel-grid back end makes: fills look at the mapping, pictures at the
    // edges they land on; clips always cover whole pixels.
    const bool unrotated =
        c.op == Op::PushClip || (c.op == Op::Fill ? std::fabs(m.b) < kAxisEps && std::fabs(m.c) < kAxisEps
                                                  : std::fabs(ex.y) < kAxisEps && std::fabs(ey.x) < kAxisEps);
    if (m_hasGrid && unrotated) {
        for (int i = 0; i < 4; ++i)
            c.place[i] = std::round(c.box[i]);
        // A mirrored drawing covers the same box as an unmirrored one, so the signs of the edges
        // are kept to tell them apart.
        c.place[4] = ex.x < 0 ? -1.0f : 1.0f;
        c.place[5] = ey.y < 0 ? -1.0f : 1.0f;
        c.place[6] = c.place[7] = 0;
        return;
    }
    // Rotated drawing, or a frame without a grid, is compared by its exact corners, so the
    // smallest movement counts as a change.
    const float corners[8] = {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y};
    std::copy(std::begin(corners), std::end(corners), std::begin(c.place));
}

void FrameRecorder::beginFrame() {
    m_current.clear();
    m_textures.clear();
}

void FrameRecorder::fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) {
    m_current.push_back(Command{Op::Fill, false, false, color, nodeToWorld, rect, {}, 0});
    locate(m_current.back());
}

void FrameRecorder::drawTexture(const AffineTransform& nodeToWorld, Texture& texture, const Rect& source,
                                const Rect& dest, const Color4B& tint, bool flipX, bool flipY) {
    m_current.push_back(
        Command{Op::Picture, flipX, flipY, tint, nodeToWorld, dest, source, texture.getSerial()});
    locate(m_current.back());
    // One entry per Picture command and in the same order: replay pairs them by a running index,
    // so the two lists must grow together.
    m_textures.push_back(&texture);
}

void FrameRecorder::pushClip(const AffineTransform& nodeToWorld, const Rect& rect) {
    m_current.push_back(Command{Op::PushClip, false, false, {}, nodeToWorld, rect, {}, 0});
    locate(m_current.back());
}

void FrameRecorder::popClip() {
    m_current.push_back(Command{Op::PopClip, false, false, {}, {}, {}, {}, 0});
}

// A different grid counts as a change by itself, since places rounded under two grids cannot be
// compared.
bool FrameRecorder::changed() const {
    return !m_shownValid || m_hasGrid != m_shownHasGrid ||
           (m_hasGrid && !sameTransform(m_grid, m_shownGrid)) || m_current != m_shown;
}

bool FrameRecorder::changedBox(int (&out)[4]) const {
    // Commands are paired by index, so one added or removed would pair unrelated drawings; a
    // different count therefore means a full redraw.
    if (!m_shownValid || !m_hasGrid || !m_shownHasGrid || !sameTransform(m_grid, m_shownGrid) ||
        m_current.size() != m_shown.size())
        return false;
    float box[4] = {0, 0, 0, 0};
    bool any = false;
    for (std::size_t i = 0; i < m_current.size(); ++i) {
        const Command &now = m_current[i], &was = m_shown[i];
        if (now.op != was.op) return false;
        if (now == was) continue;
        // A changed clip can show or hide anything drawn inside it, beyond what the box of the
        // clip command would tell.
        if (now.op == Op::PushClip) return false;
        // Both the old and the new bounds go in, so the place a drawing has left is repainted too.
        // A move from x 10.3..110.3 to 12.3..112.3 gives 10.3..112.3, which ends up as 9..114.
        for (const Command* c : {&now, &was}) {
            if (!any) {
                std::copy(std::begin(c->box), std::end(c->box), std::begin(box));
                any = true;
                continue;
            }
            box[0] = std::min(box[0], c->box[0]);
            box[1] = std::min(box[1], c->box[1]);
            box[2] = std::max(box[2], c->box[2]);
            box[3] = std::max(box[3], c->box[3]);
        }
    }
    if (!any) return false;
    // Whole pixels around it, and one more each side for what is drawn rotated (its edges are
    // rounded by the back end).
    out[0] = static_cast<int>(std::floor(box[0])) - 1;
    out[1] = static_cast<int>(std::floor(box[1])) - 1;
    out[2] = static_cast<int>(std::ceil(box[2])) + 1;
    out[3] = static_cast<int>(std::ceil(box[3])) + 1;
    return true;
}

void FrameRecorder::replay(Renderer& target) {
    int box[4];
    // The box is computed while m_shown still holds the earlier frame, and is read only if
    // changedBox filled it. Even for a partial frame the full list is replayed below; confining it
    // to the box is left to the target.
    if (!changedBox(box) || !target.beginPartialFrame(box[0], box[1], box[2], box[3])) target.beginFrame();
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
    // Swapping instead of copying leaves the old list's storage in m_current, where clear keeps it
    // for the next recording.
    m_shown.swap(m_current);
    m_shownValid = true;
    m_shownHasGrid = m_hasGrid;
    m_shownGrid = m_grid;
    m_current.clear();
    m_textures.clear();
}

} // namespace engine
