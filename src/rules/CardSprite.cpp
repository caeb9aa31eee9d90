/*
 * Loads a card picture with a hidden pressed copy as its child, and turns touches into calls of
 * one call-back. The listener is made once, registered on entering the scene and removed on
 * leaving. A touch passes the visibility and bounds tests first, then the call-back decides
 * whether it is claimed.
 */
#include "rules/CardSprite.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"

using namespace engine;

CardSprite::CardSprite() {
    m_listener = EventListenerTouchOneByOne::create();
    // The sprite keeps its own reference because the listener is removed and added again as the
    // card leaves and enters scenes.
    m_listener->retain();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

CardSprite::~CardSprite() {
    // The listener's functions hold a plain `this`, so it must be unregistered before the sprite
    // is gone.
    getEventDispatcher()->removeEventListener(m_listener);
    m_listener->release();
}

CardSprite* CardSprite::create(const std::string& picture, Callback callback, const Size& fallback) {
    auto* sprite = new CardSprite();
    if (!sprite->initWithPicture(picture, std::move(callback), fallback)) {
        delete sprite;
        return nullptr;
    }
    return autoreleased(sprite);
}

bool CardSprite::initWithPicture(const std::string& picture, Callback callback, const Size& fallback) {
    if (!initWithFile(picture) || !getTexture()) {
        if (!Sprite::init()) return false;
        // There is no texture to take a size from, so the fallback size gives the card its touch
        // area as well.
        setTextureRect(Rect(Vec2(), fallback));
        setColor(Color3B(128, 128, 128));
    }
    m_picture = picture;
    m_callback = std::move(callback);
    // Uses the same texture and rectangle as the card, so both looks match.
    m_pressedImage =
        getTexture() ? Sprite::createWithTexture(getTexture(), getTextureRect()) : Sprite::create();
    if (!m_pressedImage) return false;
    if (!getTexture()) {
        m_pressedImage->setTextureRect(getTextureRect());
        m_pressedImage->setColor(getColor());
    }
    const Size& size = getContentSize();
    m_pressedImage->setPosition(size.width / 2, size.height / 2);
    m_pressedImage->setScale(kPressedScaleX, kPressedScaleY);
    m_pressedImage->setOpacity(kPressedOpacity);
    m_pressedImage->setVisible(false);
    addChild(m_pressedImage);
    return true;
}

void CardSprite::onEnter() {
    Sprite::onEnter();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void CardSprite::onExit() {
    getEventDispatcher()->removeEventListener(m_listener);
    // A card removed in the middle of a touch must not come back looking pressed.
    setPressed(false);
    Sprite::onExit();
}

void CardSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Skips only the card's own picture; the pressed look is a child and is shown through its
    // visibility.
    if (!m_pressed) Sprite::draw(renderer, nodeToWorld);
}

bool CardSprite::containsTouch(const Touch* touch) const {
    if (!touch) return false;
    const Size& size = getContentSize();
    // The touch is converted into the card's own space, so moving or scaling the card needs no
    // change here.
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

bool CardSprite::shownWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void CardSprite::setPressed(bool pressed) {
    m_pressed = pressed;
    if (m_pressedImage) m_pressedImage->setVisible(pressed);
}

bool CardSprite::call(Touch* touch, Phase phase, bool inside) {
    if (!m_callback) return false;
    // The call-back may take this picture off the board; keep it until the call returns.
    RefPtr<CardSprite> keep(this);
    // Calling a copy lets the call-back replace itself through setCallback while it is still
    // running.
    Callback cb = m_callback;
    return cb(this, touch, phase, inside);
}

bool CardSprite::onTouchBegan(Touch* touch, Event*) {
    if (!shownWithAncestors() || !containsTouch(touch)) return false;
    // The pressed look waits for the answer, so a refused touch changes nothing on screen.
    if (!call(touch, PHASE_BEGAN, true)) return false;
    setPressed(true);
    return true;
}

void CardSprite::onTouchMoved(Touch* touch, Event*) {
    const bool inside = containsTouch(touch);
    // Sliding off the card drops the pressed look and sliding back restores it; the call-back
    // hears both.
    setPressed(inside && shownWithAncestors());
    call(touch, PHASE_MOVED, inside);
}

void CardSprite::onTouchEnded(Touch* touch, Event*) {
    // The look is cleared before the call, so the call-back already finds the card released.
    setPressed(false);
    call(touch, PHASE_ENDED, containsTouch(touch));
}

void CardSprite::onTouchCancelled(Touch* touch, Event*) {
    setPressed(false);
    call(touch, PHASE_ENDED, false);
}
