/*
 * Keeps a list of frames and an index beside the button's normal image, and puts the indexed frame
 * on that image. Making the button from a file name, or replacing its normal image, supplies frame
 * 0; setTileIndex picks another. Each change that should be seen goes through showTile, the one
 * place here that sets the sprite's frame.
 */
#include "ui/TouchTiledSprite.h"

#include "engine/render/Sprite.h"
#include "ui/finishCreate.h"

using namespace engine;

namespace {
// The frame a sprite image shows now; null for anything else.
SpriteFrame* frameOf(Node* image) {
    // The cast also yields null for a null image, so callers need no check of their own.
    auto* sprite = dynamic_cast<Sprite*>(image);
    if (!sprite || !sprite->getTexture()) return nullptr;
    return SpriteFrame::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
}
} // namespace

TouchTiledSprite* TouchTiledSprite::create(const char* normal, const char* selected, const char* disabled,
                                           ClickCallback callback) {
    auto* sprite = new TouchTiledSprite();
    return finishCreate(sprite, sprite->initWithNormalImage(normal, selected, disabled, std::move(callback)));
}

bool TouchTiledSprite::initWithNormalImage(const char* normal, const char* selected, const char* disabled,
                                           ClickCallback callback) {
    if (normal) m_frames.add(SpriteFrame::create(normal));
    return TouchSprite::initWithNormalImage(normal, selected, disabled, std::move(callback));
}

bool TouchTiledSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                            ClickCallback callback) {
    if (!TouchSprite::initWithNormalSprite(normal, selected, disabled, std::move(callback))) return false;
    if (!m_frames.empty()) {
        // A fresh button starts on frame 0 whatever the index was before.
        m_tileIndex = 0;
        showTile();
    }
    return true;
}

void TouchTiledSprite::onTouchEnded(Touch* touch, Event*) {
    m_clickEventId = CLICK_EVENT_ENDED;
    // Tag and position are read before the call-back runs, so it hears the state at the moment the
    // finger lifted.
    const int tag = getTag();
    const bool inside = containsTouchLocation(touch);
    if (!canHandleTouch()) return;
    if (hasCallback()) m_callback(this, touch, CLICK_EVENT_ENDED, tag, inside);
    unselected();
}

void TouchTiledSprite::setNormalImage(Node* image) {
    if (image == m_normalImage) return;
    TouchSprite::setNormalImage(image);
    // Position 0 is emptied and filled again, so that frames added behind it keep their numbers.
    m_frames.removeAt(0);
    m_frames.insert(frameOf(image), 0);
    if (!m_frames.empty()) {
        m_tileIndex = m_frames.clamp(m_tileIndex);
        showTile();
    }
}

void TouchTiledSprite::setTileIndex(int index) {
    // With no frames there is no valid index, so the old one stays.
    if (m_frames.empty()) return;
    m_tileIndex = m_frames.clamp(index);
    showTile();
}

void TouchTiledSprite::showTile() {
    SpriteFrame* frame = m_frames.at(m_tileIndex);
    auto* sprite = dynamic_cast<Sprite*>(m_normalImage);
    // A normal image that is not a sprite cannot take a frame; the index is kept all the same.
    if (frame && sprite) sprite->setSpriteFrame(frame);
}

// This and the edits below change the list alone: m_tileIndex and the picture stay as they are
// until setTileIndex or setNormalImage runs.
void TouchTiledSprite::addFrame(SpriteFrame* frame) {
    m_frames.add(frame);
}
void TouchTiledSprite::addFrame(SpriteFrame* frame, int position) {
    m_frames.insert(frame, position);
}
void TouchTiledSprite::removeFrame(int position) {
    m_frames.removeAt(position);
}
void TouchTiledSprite::removeFrame(SpriteFrame* frame) {
    m_frames.remove(frame);
}
void TouchTiledSprite::replaceFrame(SpriteFrame* oldFrame, SpriteFrame* newFrame) {
    m_frames.replace(oldFrame, newFrame);
}
