#pragma once
// A sprite that shows one of several frames: the label of a button, switched to frame 1 while
// the button is pressed.
#include "engine/render/Sprite.h"
#include "ui/TileFrames.h"

#include <initializer_list>

class TiledSprite : public engine::Sprite {
public:
    // One frame per picture, in order, up to the first null name; pictures that cannot be loaded
    // are left out. Shows frame 0 when there is one.
    static TiledSprite* create(std::initializer_list<const char*> files);

    bool initWithFiles(std::initializer_list<const char*> files);

    // An index outside the frames shows frame 0; nothing happens without frames.
    void setTileIndex(int index);
    int getTileIndex() const { return m_tileIndex; }
    int getFrameCount() const { return m_frames.count(); }
    void addFrame(engine::SpriteFrame* frame);
    engine::SpriteFrame* getFrame(int index) const { return m_frames.at(index); }

    // The box centred on the origin.
    engine::Rect rect() const;

protected:
    TiledSprite() = default;

    TileFrames m_frames;
    int m_tileIndex = 0;
};
