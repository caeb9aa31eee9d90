/*
 * Turns a sprite into a button: its own touch listener feeds the began, moved and ended phases to
 * one call-back, while up to three child images show the normal, pressed and disabled look. The
 * listener is registered only between onEnter and onExit. The result of the call-back at the began
 * phase decides whether the button claims the touch, and so whether the later phases arrive. Image
 * changes and setEnabled go through updateImagesVisibility, which brings back the look at rest.
 */
#include "ui/TouchSprite.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "ui/NodeUtils.h"
#include "ui/finishCreate.h"

using namespace engine;

namespace {
// A picture for one of the images; a null name or a picture that cannot be loaded means no image.
Node* imageFromFile(const char* file) {
    if (!file) return nullptr;
    Sprite* sprite = Sprite::create(file);
    return sprite && sprite->getTexture() ? sprite : nullptr;
}

void showOnly(Node* image, bool visible) {
    if (image) image->setVisible(visible);
}
} // namespace

TouchSprite::TouchSprite() {
    m_touchListener = EventListenerTouchOneByOne::create();
    // The button holds its own reference, because the listener is registered and removed again
    // each time the button enters and leaves a scene; the destructor releases it.
    m_touchListener->retain();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
}

TouchSprite::~TouchSprite() {
    // The listener's functions capture this, so it must be out of the dispatcher before the object
    // is gone.
    getEventDispatcher()->removeEventListener(m_touchListener);
    m_touchListener->release();
}

TouchSprite* TouchSprite::create(const char* normal, const char* selected, const char* disabled,
                                 ClickCallback callback) {
    auto* sprite = new TouchSprite();
    return finishCreate(sprite, sprite->initWithNormalImage(normal, selected, disabled, std::move(callback)));
}

bool TouchSprite::initWithNormalImage(const char* normal, const char* selected, const char* disabled,
                                      ClickCallback callback) {
    return initWithNormalSprite(imageFromFile(normal), imageFromFile(selected), imageFromFile(disabled),
                                std::move(callback));
}

// A missing normal image is no failure: the button is created with size zero. The images are
// optional, and each one given becomes a child.
bool TouchSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, ClickCallback callback) {
    if (!Sprite::init()) return false;
    setCallBack(std::move(callback));
    installImage(m_normalImage, normal, kNormalZ, kNormalTag);
    setContentSize(normal ? normal->getContentSize() : Size());
    installImage(m_selectedImage, selected, kSelectedZ, kSelectedTag);
    installImage(m_disabledImage, disabled, kDisabledZ, kDisabledTag);
    // The look is set here directly because setEnabled returns at once, without touching the
    // images, when the button is already enabled.
    showOnly(m_normalImage, true);
    showOnly(m_selectedImage, false);
    showOnly(m_disabledImage, false);
    setEnabled(true);
    m_selected = false;
    return true;
}

void TouchSprite::onEnter() {
    Sprite::onEnter();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
}

void TouchSprite::onExit() {
    getEventDispatcher()->removeEventListener(m_touchListener);
    Sprite::onExit();
}

// ---------------------------------------------------------------------------------------------
// Touch phases

bool TouchSprite::canHandleTouch() const {
    return m_touchEnable && m_enabled && getIsParentVisible(this);
}

bool TouchSprite::onTouchBegan(Touch* touch, Event*) {
    m_clickEventId = CLICK_EVENT_BEGAN;
    const int tag = getTag();
    // The three tests come before the call-back, so a touch outside, a disabled or hidden button,
    // or one without a call-back leaves the touch to others.
    if (!containsTouchLocation(touch) || !canHandleTouch() || !hasCallback()) return false;
    // The call-back may remove this sprite (a button that closes its own popup): keep it alive
    // until this call is over. The touch stays claimed, so nothing below gets it.
    retain();
    const bool claimed = m_callback(this, touch, CLICK_EVENT_BEGAN, tag, true);
    if (claimed) selected();
    release();
    return claimed;
}

void TouchSprite::onTouchMoved(Touch* touch, Event*) {
    m_clickEventId = CLICK_EVENT_MOVED;
    const int tag = getTag();
    const bool inside = containsTouchLocation(touch);
    // The look follows the finger whatever the call-back says, but only on a sprite that still
    // takes touches: a release on a disabled one leaves the look alone, so a pressed look shown
    // here would stay for good.
    const bool handles = canHandleTouch();
    if (inside && handles)
        selected();
    else
        unselected();
    if (!handles || !hasCallback()) return;
    m_callback(this, touch, CLICK_EVENT_MOVED, tag, inside);
}

void TouchSprite::onTouchEnded(Touch* touch, Event*) {
    m_clickEventId = CLICK_EVENT_ENDED;
    const int tag = getTag();
    const bool inside = containsTouchLocation(touch);
    if (!canHandleTouch()) return;
    // The look is restored before the call-back, which may remove this sprite; nothing here uses
    // the sprite after the call.
    unselected();
    if (hasCallback()) m_callback(this, touch, CLICK_EVENT_ENDED, tag, inside);
}

// ---------------------------------------------------------------------------------------------
// Look

void TouchSprite::selected() {
    m_selected = true;
    if (!m_normalImage) return;
    // Without a pressed image the normal one stays visible, so the button does not vanish under
    // the finger.
    showOnly(m_normalImage, m_selectedImage == nullptr);
    showOnly(m_selectedImage, true);
    showOnly(m_disabledImage, false);
}

void TouchSprite::unselected() {
    m_selected = false;
    if (!m_normalImage) return;
    // A button disabled during a press goes back to its disabled look, not to the normal one.
    if (!m_enabled) {
        updateImagesVisibility();
        return;
    }
    showOnly(m_normalImage, true);
    showOnly(m_selectedImage, false);
    showOnly(m_disabledImage, false);
}

void TouchSprite::updateImagesVisibility() {
    // A disabled button without a disabled image keeps showing the normal one.
    const bool showDisabled = !m_enabled && m_disabledImage;
    showOnly(m_normalImage, !showDisabled);
    showOnly(m_selectedImage, false);
    showOnly(m_disabledImage, showDisabled);
}

void TouchSprite::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    updateImagesVisibility();
}

void TouchSprite::setCallBack(ClickCallback callback) {
    // A call-back with a target switches touches on, but an empty one does not switch them off;
    // hasCallback keeps such a button from claiming touches.
    if (callback.getTarget()) m_touchEnable = true;
    m_callback = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
// Images

void TouchSprite::installImage(Node*& slot, Node* image, int z, int tag) {
    // The anchor at the lower left lines the images up with each other. The slot is only
    // overwritten, so the caller has to remove the previous image itself; a null image leaves the
    // slot empty.
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        addChild(image, z, tag);
    }
    slot = image;
}

void TouchSprite::setNormalImage(Node* image) {
    if (image == m_normalImage) return;
    if (m_normalImage) removeChild(m_normalImage, true);
    installImage(m_normalImage, image, kNormalZ, kNormalTag);
    // The button takes the size of its normal image, or zero without one. Pressed and disabled
    // images made from the old picture are not renewed; call the AutoCreate functions again for
    // that.
    setContentSize(image ? image->getContentSize() : Size());
    updateImagesVisibility();
}

void TouchSprite::setSelectedImage(Node* image) {
    // Installing the current image again would add it twice and then remove it.
    if (image == m_normalImage || image == m_selectedImage) return;
    // Remembered because installImage overwrites the slot, and the old child still has to be
    // removed.
    Node* old = m_selectedImage;
    installImage(m_selectedImage, image, kSelectedZ, kSelectedTag);
    if (old) removeChild(old, true);
    updateImagesVisibility();
}

void TouchSprite::setDisabledImage(Node* image) {
    if (image == m_normalImage || image == m_disabledImage) return;
    Node* old = m_disabledImage;
    installImage(m_disabledImage, image, kDisabledZ, kDisabledTag);
    if (old) removeChild(old, true);
    updateImagesVisibility();
}

namespace {
// A new sprite showing what the normal image shows, or null when that is not a textured sprite.
Sprite* copyOfPicture(Node* image) {
    auto* sprite = dynamic_cast<Sprite*>(image);
    if (!sprite || !sprite->getTexture()) return nullptr;
    // Copies the texture rectangle as well, so a picture that is part of a larger texture does not
    // turn into the whole texture. Tint, opacity and scale of the original are not taken over.
    return Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
}
} // namespace

void TouchSprite::setSelectedImageAutoCreate() {
    Sprite* pressed = copyOfPicture(m_normalImage);
    if (!pressed) return;
    const float w = m_normalImage->getContentSize().width;
    // One pixel narrower, with the height scaled by the same factor: 100 x 200 gets 0.99 and
    // becomes 99 x 198. A zero width would divide by zero, so it keeps scale 1.
    pressed->setScale(w > 0 ? (w - 1) / w : 1.0f);
    pressed->setOpacity(200);
    setSelectedImage(pressed);
}

void TouchSprite::setDisabledImageAutoCreate() {
    Sprite* dimmed = copyOfPicture(m_normalImage);
    if (!dimmed) return;
    dimmed->setColor(Color3B(55, 55, 55));
    dimmed->setOpacity(196);
    setDisabledImage(dimmed);
}

// ---------------------------------------------------------------------------------------------
// Hit test and call-back

Rect TouchSprite::rect() const {
    return getAnchorBox(this);
}

bool TouchSprite::containsTouchLocation(const Touch* touch) const {
    return touch && rect().containsPoint(convertTouchToAnchorSpace(touch));
}

bool TouchSprite::getIsParentVisible(const Node* node) {
    // The leading :: picks the free function; without it this method would call itself forever.
    return ::getIsParentVisible(node);
}

bool TouchSprite::OnClick(Ref* sender, Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside) {
    // Forwards a click made by code with the sender and phase it is given. It does not check
    // whether the button is enabled, visible or hit, and it does not change the look.
    return hasCallback() ? m_callback(sender, touch, phase, tag, inside) : false;
}
