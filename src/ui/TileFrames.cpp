/*
 * Keeps an ordered list of frames through counted references and ignores null frames, so a stored
 * entry can be shown without a check. Inserting or removing shifts the indexes behind that place.
 */
#include "ui/TileFrames.h"

#include <algorithm>

using engine::SpriteFrame;

SpriteFrame* TileFrames::at(int index) const {
    return index >= 0 && index < count() ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
}

void TileFrames::add(SpriteFrame* frame) {
    if (frame) m_frames.emplace_back(frame);
}

void TileFrames::insert(SpriteFrame* frame, int position) {
    if (!frame) return;
    // A negative position appends too, and so does any position in an empty list.
    if (position < 0 || position >= count()) {
        add(frame);
        return;
    }
    m_frames.emplace(m_frames.begin() + position, frame);
}

void TileFrames::removeAt(int position) {
    if (position >= 0 && position < count()) m_frames.erase(m_frames.begin() + position);
}

void TileFrames::remove(SpriteFrame* frame) {
    // Only the first match goes; a frame added twice stays once.
    auto it = std::find(m_frames.begin(), m_frames.end(), frame);
    if (it != m_frames.end()) m_frames.erase(it);
}

void TileFrames::replace(SpriteFrame* oldFrame, SpriteFrame* newFrame) {
    if (!oldFrame || !newFrame) return;
    auto it = std::find(m_frames.begin(), m_frames.end(), oldFrame);
    if (it != m_frames.end()) *it = newFrame;
}
