/*
 * Loads pictures into a TileFrames list and shows the one chosen by index as the sprite's own
 * frame.
 */
#include "ui/TiledSprite.h"

#include "ui/finishCreate.h"

using namespace engine;

TiledSprite* TiledSprite::create(std::initializer_list<const char*> files) {
    auto* sprite = new TiledSprite();
    return finishCreate(sprite, sprite->initWithFiles(files));
}

bool TiledSprite::initWithFiles(std::initializer_list<const char*> files) {
    if (!Sprite::init()) return false;
    for (const char* file : files) {
        if (!file) break;
        // A picture that fails to load takes no index: with the second of three missing, the third
        // becomes frame 1.
        addFrame(SpriteFrame::create(file));
    }
    if (m_frames.count() > 0) {
        m_tileIndex = 0;
        setSpriteFrame(m_frames.at(0));
    }
    return true;
}

void TiledSprite::setTileIndex(int index) {
    if (m_frames.count() < 1) return;
    m_tileIndex = m_frames.clamp(index);
    setSpriteFrame(m_frames.at(m_tileIndex));
}

void TiledSprite::addFrame(SpriteFrame* frame) {
    // Does not change what is shown; that takes a setTileIndex call.
    m_frames.add(frame);
}

Rect TiledSprite::rect() const {
    const Size& size = getContentSize();
    // A 100 x 40 sprite gives (-50, -20, 100, 40), whatever its anchor.
    return Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}
