/*
 * Records a frame's drawing calls, compares them with the frame last shown and replays them into a
 * real renderer, redrawing only the changed areas where it can. Each recorded command gets its
 * bounding box and its final placement at once, so the pixel grid has to be set before recording.
 * The order is beginFrame, the drawing calls, changed if the caller wants to know, then replay.
 * Replay makes the recording the shown frame and empties the current one, so comparing again needs
 * a new recording.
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

// Compares where a command lands, not its transform or rectangle, so a move that rounds to the
// same pixels is no change. Textures are told apart by serial number.
bool FrameRecorder::Command::operator==(const Command& o) const {
    return op == o.op && flipX == o.flipX && flipY == o.flipY && color == o.color && serial == o.serial &&
           std::equal(std::begin(place), std::end(place), std::begin(o.place)) && sameRect(source, o.source);
}

void FrameRecorder::setPixelGrid(const AffineTransform* designToTarget) {
    m_hasGrid = designToTarget != nullptr;
    m_grid = designToTarget ? *designToTarget : AffineTransform{};
}

// Works out the command's bounding box and its placement, the value equality looks at. On the
// pixel grid, an unrotated picture spanning 10.2 to 20.4 is placed at 10 to 20, and after sliding
// by 0.1 it still is.
void FrameRecorder::locate(Command& c) const {
    if (c.op == Op::PopClip) return;
    const AffineTransform m = m_hasGrid ? m_grid * c.m : c.m;
    const Rect& r = c.rect;
    // A node's y axis points up, so the top corners take the greatest y.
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
        // The rounded box is the same for a mirrored mapping, so the directions of both edges are
        // kept to tell the two apart.
        c.place[4] = ex.x < 0 ? -1.0f : 1.0f;
        c.place[5] = ey.y < 0 ? -1.0f : 1.0f;
        c.place[6] = c.place[7] = 0;
        return;
    }
    // Without a grid, or when rotated, the exact corners are kept, and even a move of a fraction
    // of a pixel counts as a change.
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
    // Added in step with the Picture command; replayCommands pairs the two lists by order alone.
    m_textures.push_back(&texture);
}

void FrameRecorder::pushClip(const AffineTransform& nodeToWorld, const Rect& rect) {
    m_current.push_back(Command{Op::PushClip, false, false, {}, nodeToWorld, rect, {}, 0});
    locate(m_current.back());
}

void FrameRecorder::popClip() {
    m_current.push_back(Command{Op::PopClip, false, false, {}, {}, {}, {}, 0});
}

// The grid mapping is compared on its own because replay hands it to no command: a new mapping
// makes the frame count as changed even where the placements agree.
bool FrameRecorder::changed() const {
    return !m_shownValid || m_hasGrid != m_shownHasGrid ||
           (m_hasGrid && !sameTransform(m_grid, m_shownGrid)) || m_current != m_shown;
}

namespace {
// Past this many separate boxes one box around them all costs less than drawing the frame again
// for each.
constexpr std::size_t kMostBoxes = 8;

// Boxes that merely touch count as overlapping, so 9 to 24 and 24 to 30 become one.
bool overlap(const FrameRecorder::Box& x, const FrameRecorder::Box& y) {
    return x.x0 <= y.x1 && y.x0 <= x.x1 && x.y0 <= y.y1 && y.y0 <= x.y1;
}
void join(FrameRecorder::Box& into, const FrameRecorder::Box& other) {
    into.x0 = std::min(into.x0, other.x0);
    into.y0 = std::min(into.y0, other.y0);
    into.x1 = std::max(into.x1, other.x1);
    into.y1 = std::max(into.y1, other.y1);
}
} // namespace

// Gives the areas to redraw, or false when the whole frame has to be drawn. Commands are compared
// by position in the list, so one added or removed command, or a different kind at the same place,
// means a full redraw.
bool FrameRecorder::changedBoxes(std::vector<Box>& boxes) const {
    boxes.clear();
    if (!m_shownValid || !m_hasGrid || !m_shownHasGrid || !sameTransform(m_grid, m_shownGrid) ||
        m_current.size() != m_shown.size())
        return false;
    for (std::size_t i = 0; i < m_current.size(); ++i) {
        const Command &now = m_current[i], &was = m_shown[i];
        if (now.op != was.op) return false;
        if (now == was) continue;
        // A changed clip can show or hide any command inside it, so its own box would not cover
        // the difference.
        if (now.op == Op::PushClip) return false;
        // Whole pixels around where it was and where it is, and one more each side for what is
        // drawn rotated (its edges are rounded by the back end).
        Box b{now.box[0], now.box[1], now.box[2], now.box[3]};
        join(b, Box{was.box[0], was.box[1], was.box[2], was.box[3]});
        // For example, a picture moving from 10.2–20.4 to 12.2–22.4 joins to 10.2–22.4 and gives 9
        // to 24.
        b = Box{std::floor(b.x0) - 1, std::floor(b.y0) - 1, std::ceil(b.x1) + 1, std::ceil(b.y1) + 1};
        boxes.push_back(b);
    }
    if (boxes.empty()) return false;
    // Join overlapping boxes until none overlap (a joined box can reach a third one).
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (!overlap(boxes[i], boxes[j])) {
                    ++j;
                    continue;
                }
                join(boxes[i], boxes[j]);
                // After the erase the next box sits at j, so j does not advance.
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
    if (boxes.size() > kMostBoxes) {
        for (std::size_t i = 1; i < boxes.size(); ++i)
            join(boxes[0], boxes[i]);
        boxes.resize(1);
    }
    return true;
}

void FrameRecorder::replay(Renderer& target) {
    std::vector<Box> boxes;
    const auto partial = [&target](const Box& b) {
        return target.beginPartialFrame(static_cast<int>(b.x0), static_cast<int>(b.y0),
                                        static_cast<int>(b.x1), static_cast<int>(b.y1));
    };
    // The comparison needs the shown frame, so it runs before the swap below. If the target
    // refuses a partial frame, the whole frame is drawn instead.
    if (changedBoxes(boxes) && partial(boxes[0])) {
        // Each further box is drawn like the first, with the same commands, before one present.
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            // Draws the box opened before this one; the call after the branch draws the last.
            // Three boxes give three replays and one endFrame.
            replayCommands(target);
            partial(boxes[i]);
        }
    } else {
        target.beginFrame();
    }
    replayCommands(target);
    target.endFrame();
    // The old shown list becomes the buffer for the next recording. The textures are dropped,
    // since comparing needs only their serials.
    m_shown.swap(m_current);
    m_shownValid = true;
    m_shownHasGrid = m_hasGrid;
    m_shownGrid = m_grid;
    m_current.clear();
    m_textures.clear();
}

void FrameRecorder::replayCommands(Renderer& target) const {
    std::size_t picture = 0;
    for (const Command& c : m_current) {
        switch (c.op) {
        case Op::Fill:
            target.fillRect(c.m, c.rect, c.color);
            break;
        case Op::Picture:
            // The index moves on only for pictures, matching the order in which drawTexture added
            // the textures. The original transform is passed on, not the rounded placement,
            // because the target does its own rounding.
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
}

} // namespace engine
