/*
 * Builds a popup: a dimming layer with a nine-slice panel that carries a message, a close button
 * and optional yes, no and ok buttons. These parts are children of the panel and use its
 * coordinates, so setPopSize belongs before the calls that place buttons or move the message. A
 * click goes through onButton, which runs the stored call-back and then close(); the Back key has
 * its own path to the same close(). There m_closing is set, which blocks a second answer, and the
 * stacking layer is asked to do the removal.
 */
#include "ui/PopLayer.h"

#include "app/AppManager.h"
#include "engine/render/FontSelector.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr const char* kPanelPicture = "common/popup_0.webp";
constexpr const char* kClosePicture = "common/close.webp";
// The part of the picture that stretches: it starts 31 px in, so the borders around it keep their
// thickness at any panel size.
const Rect kPanelInsets(31, 31, 34, 34);
constexpr std::uint8_t kDimOpacity = 196;
constexpr float kMessageFontSize = 30;
// Heavy cocoa lettering, as on every picture and on the service overlay's panels.
constexpr const char* kMessageFont = FontSelector::kHeaviestSans;
const Color4B kMessageColour(107, 63, 36, 255);
// The message keeps 31 px of panel border plus some air on each side.
constexpr float kMessageMargin = 62;
constexpr float kMessageRise = 40;
constexpr float kCloseInset = 35;
// A button keeps this far from the panel's edges: the 6 px rim, its shadow and some air.
constexpr float kButtonInset = 36;
// kPanelZ orders the panel within the popup layer; the others order the panel's own children, with
// the close button on top.
constexpr int kPanelZ = 1, kBackgroundZ = 5, kMessageZ = 7, kYesZ = 20, kNoZ = 30, kOkZ = 40, kCloseZ = 100;

// A button's centre moved just far enough that the whole button lies inside the panel's frame;
// one too large for the panel stays where it was asked to be.
float inside(float centre, float extent, float panel) {
    // For a 100 px button on a 400 px panel the centre may lie between 86 and 314, so 20 becomes
    // 86. A 350 px button gives 211 and 189, and std::clamp is undefined when the bounds are
    // crossed, hence the test.
    const float lo = kButtonInset + extent / 2, hi = panel - kButtonInset - extent / 2;
    return lo > hi ? centre : std::clamp(centre, lo, hi);
}

// f spreads the label over the panel between its 31 px borders, with 15 px of air more.
float spread(float f, float size) {
    f = std::clamp(f, 0.0f, 1.0f);
    // On a 400 px panel, 0 gives 46, 0.5 gives 215 and 1 gives 384.
    return f * 10 * ((size - kMessageMargin) / 10) + 31 + 15;
}
} // namespace

PopLayer* PopLayer::create() {
    auto* pop = new PopLayer();
    return finishCreate(pop, pop->init());
}

Scene* PopLayer::scene() {
    Scene* scene = Scene::create();
    // If the popup cannot be made, the scene is still returned, just without it.
    if (PopLayer* pop = create()) scene->addChild(pop, 0);
    return scene;
}

PopLayer::~PopLayer() {
    // Not when the layer that stacked the popup is already being torn down: the call-back's target
    // is then usually that layer, half destroyed.
    if (!m_closing && !m_parentLayerGone) m_noClickCallback();
}

bool PopLayer::init() {
    if (!KvLayer::init(Color4B(0, 0, 0, kDimOpacity))) return false;

    m_popBg = NineSliceSprite::create(kPanelPicture, kPanelInsets);
    if (!m_popBg) return false;
    m_popBg->setPosition(360, 640);
    addChild(m_popBg, kPanelZ);

    m_closeBtn = TouchSprite::create(kClosePicture, nullptr, nullptr, this, &PopLayer::OnClick_Hide);
    if (!m_closeBtn) return false;
    // Anchored at its lower left corner, so setPopSize places that corner, not the button's
    // centre.
    m_closeBtn->setAnchorPoint(Vec2(0, 0));
    m_closeBtn->setSelectedImageAutoCreate();
    m_popBg->addChild(m_closeBtn, kCloseZ);

    m_messageLabel = Label::createWithSystemFont("", kMessageFont, kMessageFontSize,
                                                 Size(kDefaultWidth - kMessageMargin, 0),
                                                 TextHAlignment::CENTER, TextVAlignment::TOP);
    if (!m_messageLabel) return false;
    m_messageLabel->setTextColor(kMessageColour);
    m_popBg->addChild(m_messageLabel, kMessageZ);

    // Comes last because it needs the panel and the close button, and it gives the label its
    // position and wrap width.
    setPopSize(kDefaultWidth, kDefaultHeight);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Panel and message

void PopLayer::setPopSize(float width, float height) {
    // A 600 x 400 panel puts the close button at (565, 365) and the message at (300, 240) with a
    // wrap width of 538. A message position or dimension set earlier is overwritten, while buttons
    // and backgrounds already added stay where they were.
    m_popSize = Size(width, height);
    m_popBg->setContentSize(m_popSize);
    m_closeBtn->setPosition(width - kCloseInset, height - kCloseInset);
    if (m_messageLabel) {
        m_messageLabel->setPosition(width / 2, height / 2 + kMessageRise);
        m_messageLabel->setDimensions(width - kMessageMargin, 0);
    }
}

void PopLayer::setMessage(const std::string& text) {
    if (m_messageLabel) m_messageLabel->setString(text);
}

void PopLayer::setMessagePositionX(float f) {
    if (m_messageLabel) m_messageLabel->setPositionX(spread(f, m_popSize.width));
}

void PopLayer::setMessagePositionY(float f) {
    if (m_messageLabel) m_messageLabel->setPositionY(spread(f, m_popSize.height));
}

void PopLayer::setMessageColor(const Color3B& color) {
    if (m_messageLabel) m_messageLabel->setTextColor(Color4B(color, 255));
}

void PopLayer::setMessageDimension(float width, float height) {
    if (m_messageLabel) m_messageLabel->setDimensions(width, height);
}

void PopLayer::setMessageLabel(Label* label) {
    // Only changes which label the message setters act on; the new one is not added to the panel
    // here, nor the old one taken off. With null those setters do nothing.
    m_messageLabel = label;
}

void PopLayer::setBackground(Node* sprite, float fx, float fy) {
    if (!sprite) return;
    // fx and fy are fractions of the panel's size at this moment; 0.5 and 0.5 give its middle.
    sprite->setPosition(m_popSize.width * fx, m_popSize.height * fy);
    m_popBg->addChild(sprite, kBackgroundZ);
}

void PopLayer::hide_Back_Btn() {
    // This also changes the Back key: with the close button hidden it runs the ok call-back in
    // place of the hide one.
    m_closeBtn->setVisible(false);
}

void PopLayer::hide_Back_Img() {
    // Transparent rather than invisible, since an invisible panel would hide the message and
    // buttons it carries.
    m_popBg->setOpacity(0);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TouchSprite* PopLayer::addButton(const char* picture, const char* pressed, float x, float y, int z,
                                 bool (PopLayer::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool)) {
    TouchSprite* button = TouchSprite::create(picture, pressed, nullptr, this, click);
    if (!button) return nullptr;
    // Without a pressed picture, the pressed look is made automatically and darkened a little.
    if (!pressed) {
        button->setSelectedImageAutoCreate();
        if (Node* look = button->getSelectedImage()) look->setColor(Color3B(200, 200, 200));
    }
    button->setPosition(inside(x, button->getContentSize().width, m_popSize.width),
                        inside(y, button->getContentSize().height, m_popSize.height));
    m_popBg->addChild(button, z);
    return button;
}

TouchSprite* PopLayer::addYesBtn(const char* picture, float x, float y, PlainCallback callback) {
    return addYesBtn(picture, nullptr, x, y, std::move(callback));
}
TouchSprite* PopLayer::addYesBtn(const char* picture, const char* pressed, float x, float y,
                                 PlainCallback callback) {
    // One call-back is kept per kind of button, so adding a second yes button redirects the first
    // one too. It is stored even when the button cannot be created and null is returned.
    m_yesCallback = std::move(callback);
    return addButton(picture, pressed, x, y, kYesZ, &PopLayer::yesCallBack);
}
TouchSprite* PopLayer::addNoBtn(const char* picture, float x, float y, PlainCallback callback) {
    return addNoBtn(picture, nullptr, x, y, std::move(callback));
}
TouchSprite* PopLayer::addNoBtn(const char* picture, const char* pressed, float x, float y,
                                PlainCallback callback) {
    m_noCallback = std::move(callback);
    return addButton(picture, pressed, x, y, kNoZ, &PopLayer::noCallBack);
}
TouchSprite* PopLayer::addOkBtn(const char* picture, float x, float y, PlainCallback callback) {
    return addOkBtn(picture, nullptr, x, y, std::move(callback));
}
TouchSprite* PopLayer::addOkBtn(const char* picture, const char* pressed, float x, float y,
                                PlainCallback callback) {
    m_okCallback = std::move(callback);
    return addButton(picture, pressed, x, y, kOkZ, &PopLayer::okCallBack);
}

bool PopLayer::onButton(tagCLICK_EVENT_ID phase, bool inside, const PlainCallback& callback) {
    // Refuses while a modal layer covers the popup, and when the finger is off the button, so
    // sliding away before letting go answers nothing.
    if (!isTouchInputEnabled() || !inside) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    // Once closing, a second tap before the removal step must not answer the question again.
    if (m_closing) return true;
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    // The call-back runs while the popup is still stacked. It must not destroy the popup, because
    // close() uses its members right afterwards.
    callback();
    close();
    return true;
}

bool PopLayer::OnClick_Hide(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    return onButton(phase, inside, m_hideCallback);
}
bool PopLayer::yesCallBack(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    return onButton(phase, inside, m_yesCallback);
}
bool PopLayer::noCallBack(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    return onButton(phase, inside, m_noCallback);
}
bool PopLayer::okCallBack(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    return onButton(phase, inside, m_okCallback);
}

void PopLayer::onKeyReleased(KeyCode code, Event*) {
    // A modal layer on top switches both inputs off, so Back reaches only the uppermost popup.
    if (!isTouchInputEnabled() || !isKeyInputEnabled() || !m_isActive) return;
    if (code != KeyCode::BACK || m_closing) return;
    // Back counts as a no and then also as a press on the close button, or as ok when that button
    // is hidden; two call-backs may therefore run, where a click runs one.
    m_noCallback();
    if (m_closeBtn->isVisible())
        m_hideCallback();
    else
        m_okCallback();
    close();
}

// ---------------------------------------------------------------------------------------------
// Closing

void PopLayer::OnClick_Hide_End() {
    close();
}

void PopLayer::close() {
    // The removal is put off because close() is usually called from the popup's own button or key
    // handler, which must finish before the object goes. Further calls do not queue it again.
    if (!m_closing && m_parentLayer) m_parentLayer->removeLayerLater(this);
    m_closing = true;
}
