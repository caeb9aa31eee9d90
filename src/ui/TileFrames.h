#pragma once
// The frames of a tiled picture and the one shown: shared by TiledSprite and TouchTiledSprite.
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

#include <vector>

class TileFrames {
public:
    int count() const { return static_cast<int>(m_frames.size()); }
    bool empty() const { return m_frames.empty(); }
    engine::SpriteFrame* at(int index) const;
    // An index outside 0 .. count - 1 means frame 0.
    int clamp(int index) const { return index >= 0 && index < count() ? index : 0; }

    void add(engine::SpriteFrame* frame);
    // Inserted before the given position; a position past the end appends.
    void insert(engine::SpriteFrame* frame, int position);
    void removeAt(int position);
    void remove(engine::SpriteFrame* frame);
    void replace(engine::SpriteFrame* oldFrame, engine::SpriteFrame* newFrame);

private:
    std::vector<engine::RefPtr<engine::SpriteFrame>> m_frames;
};
