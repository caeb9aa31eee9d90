/*
 * Builds the terms screen on one scaled board and sends every button through a single click
 * handler, which passes the item's tag to cb_button_touched. The two tick boxes flip their flags
 * and together enable the agree button; the links open pages through AgreeManager. Agreeing first
 * shuts off the keys and the button, then saves the agreement, and last starts the consent request
 * and fades to the Logo scene.
 */
#include "consent/AgreeScene.h"

#include "app/AppManager.h"
#include "consent/AgreeManager.h"
#include "consent/GdprManager.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "scenes/Logo.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <algorithm>

using namespace engine;

namespace {
Sprite* tintedCopy(const char* picture, const Color3B& tint) {
    // Gives null when the picture can't be loaded, and the callers hand that on as the button
    // image.
    Sprite* sprite = Sprite::create(picture);
    if (sprite) sprite->setColor(tint);
    return sprite;
}
const Color3B kPressed(160, 160, 160);
const Color3B kDisabled(120, 120, 120);
} // namespace

Scene* AgreeScene::scene() {
    Scene* scene = Scene::create();
    scene->setName(kSceneName);
    if (AgreeScene* layer = create()) scene->addChild(layer, 0);
    return scene;
}

AgreeScene* AgreeScene::create() {
    auto* layer = new AgreeScene();
    return finishCreate(layer, layer->init());
}

void AgreeScene::addRow(Node* board, const char* picture, float y, int boxTag, int linkTag, Sprite*& check) {
    Sprite* row = Sprite::create(picture);
    if (!row) return;
    const float w = board->getContentSize().width;
    row->setPosition(w / 2, y);
    board->addChild(row);
    // Positions are in the board's own unscaled units. With a board 600 wide and a row of 500,
    // left is 50 and right 550, so the tick mark sits at 80 and the link ends at 530.
    const float left = w / 2 - row->getContentSize().width / 2;
    const float right = w / 2 + row->getContentSize().width / 2;

    if (TouchSprite* box = TouchSprite::create(nullptr, nullptr, nullptr, this, &AgreeScene::onClick_Item)) {
        // The box has no picture to take a size from, so this rectangle sets its touch area. Its
        // left middle is anchored to the row's left edge.
        box->setTextureRect(Rect(0, 0, 200, 70));
        box->setOpacity(0); // an invisible hit area
        box->setAnchorPoint(Vec2(0, 0.5f));
        box->setPosition(left, y);
        box->setTag(boxTag);
        board->addChild(box);
    }
    if (TouchSprite* link =
            TouchSprite::create("agree/LinkButton.png", nullptr, nullptr, this, &AgreeScene::onClick_Item)) {
        link->setSelectedImage(tintedCopy("agree/LinkButton.png", kPressed));
        link->setAnchorPoint(Vec2(1, 0.5f));
        link->setPosition(right - 20, y);
        link->setTag(linkTag);
        board->addChild(link);
    }
    // The sprite is handed back through the reference, so the caller's member can show or hide it
    // later; it stays null if the picture is missing.
    if ((check = Sprite::create("agree/Check.png"))) {
        check->setPosition(left + 30, y);
        check->setVisible(false);
        board->addChild(check);
    }
}

bool AgreeScene::init() {
    if (!KvLayer::init(Color4B(255, 255, 255, 255))) return false;
    setName(kSceneName);
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Sprite* board = Sprite::create("agree/Board.png");
    // An empty sprite still carries the rows and buttons when the board picture is missing. Its
    // size may be zero, hence the test before dividing.
    if (!board) board = Sprite::create();
    const Size size = board->getContentSize();
    if (size.width > 0 && size.height > 0)
        board->setScale(std::min(visible.width / size.width, visible.height / size.height));
    board->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(board);
    const float w = size.width, h = size.height;

    if (Sprite* inner = Sprite::create("agree/InBoard.png")) {
        inner->setAnchorPoint(Vec2(0.5f, 1));
        inner->setPosition(w / 2, h - 15);
        board->addChild(inner);
    }
    addRow(board, "agree/CheckButton_Service.png", h / 2 + 75, kServiceBox, kServiceLink, m_serviceCheck);
    addRow(board, "agree/CheckButton_Privacy.png", h / 2 - 15, kPrivacyBox, kPrivacyLink, m_privacyCheck);

    if ((m_okButton =
             TouchSprite::create("agree/OkButton.png", nullptr, nullptr, this, &AgreeScene::onClick_Item))) {
        m_okButton->setSelectedImage(tintedCopy("agree/OkButton.png", kPressed));
        m_okButton->setDisabledImage(tintedCopy("agree/OkButton.png", kDisabled));
        m_okButton->setAnchorPoint(Vec2(0.5f, 0));
        m_okButton->setPosition(w / 2, 10);
        m_okButton->setTag(kAgree);
        // Matches the two unticked flags at the start; from here on each tick sets the state
        // again.
        m_okButton->setEnabled(false);
        board->addChild(m_okButton);
    }
    return true;
}

bool AgreeScene::onClick_Item(Ref*, Touch*, tagCLICK_EVENT_ID phase, int tag, bool inside) {
    if (!isTouchInputEnabled() || !inside) return false;
    // Earlier phases inside the item only report the touch as handled; the action waits for the
    // end phase, so sliding off before letting go does nothing.
    if (phase == CLICK_EVENT_ENDED) cb_button_touched(tag);
    return true;
}

void AgreeScene::cb_button_touched(int tag) {
    AgreeManager* manager = AgreeManager::getInstance();
    switch (tag) {
    case kServiceBox:
    case kPrivacyBox: {
        // A reference, so the flip below changes the member itself and the button test sees the
        // new value.
        bool& ticked = tag == kServiceBox ? m_serviceTicked : m_privacyTicked;
        ticked = !ticked;
        if (Sprite* check = tag == kServiceBox ? m_serviceCheck : m_privacyCheck) check->setVisible(ticked);
        if (m_okButton) m_okButton->setEnabled(m_serviceTicked && m_privacyTicked);
        break;
    }
    case kServiceLink:
        manager->click_service_policy();
        break;
    case kPrivacyLink:
        manager->click_personal_policy();
        break;
    case kAgree:
        // Checked again here because this method is public and can be reached without the button's
        // enabled state.
        if (!m_serviceTicked || !m_privacyTicked) break;
        // Keys go off before saving, so the back key can't end the game during the one-second
        // fade, when this layer may still be on show.
        setKeyInputEnabled(false);
        if (m_keyListener) getEventDispatcher()->removeEventListener(m_keyListener);
        // Stops a second press from saving twice and starting another scene change.
        if (m_okButton) m_okButton->setEnabled(false);
        // Must come before the scene change, while the outcome of the policy request is still what
        // the player agreed under.
        manager->cdn_data_save();
        agreeEndTime();
        break;
    default:
        break;
    }
}

void AgreeScene::agreeEndTime() {
    GdprManager::consentRequest();
    // Also closes onClick_Item and onKeyReleased, which both test this flag, so the screen takes
    // no input while it fades out.
    setTouchInputEnabled(false);
    AppManager::setAgree(true);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, Logo::scene()));
}

void AgreeScene::onKeyReleased(KeyCode code, Event*) {
    // Back ends the game only while both inputs are on, thus not after agreeing.
    if (code == KeyCode::BACK && isKeyInputEnabled() && isTouchInputEnabled()) Director::getInstance()->end();
}
