/*
 * Builds two buttons and answers their clicks with popups. Every touch phase reaches OnClick_Ask
 * or OnClick_Notice, which first pass it to clickPhase; that updates the label and tells whether
 * this phase is the click. Only then is a PopLayer filled and stacked with addLayer, and its
 * buttons lead to the onAnswer and onNotice methods, which end in report.
 */
#include "UiDemoScreen.h"

#include "app/AppManager.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <cstdio>

using namespace engine;

namespace {
// addMenuButton gives the label this tag and clickPhase finds it again by it, so the button needs
// no pointer to its label.
constexpr int kLabelTag = 1;
const Color3B kIdle(46, 62, 96);
} // namespace

UiDemoScreen* UiDemoScreen::create() {
    auto* screen = new UiDemoScreen();
    return finishCreate(screen, screen->init());
}

Scene* UiDemoScreen::scene() {
    Scene* scene = Scene::create();
    // If the screen cannot be made, the caller still gets a scene, just an empty one.
    if (UiDemoScreen* screen = create()) scene->addChild(screen);
    return scene;
}

bool UiDemoScreen::init() {
    if (!KvLayer::init(Color4B(kIdle, 255))) return false;
    addMenuButton("menu/menu_0.webp", "menu/menu_1.webp", 760, &UiDemoScreen::OnClick_Ask);
    addMenuButton("menu/continue_0.webp", "menu/continue_1.webp", 560, &UiDemoScreen::OnClick_Notice);
    return true;
}

TouchSprite* UiDemoScreen::addMenuButton(const char* label0, const char* label1, float y,
                                         bool (UiDemoScreen::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int,
                                                                     bool)) {
    // No pressed or disabled picture is given: a press is shown by the label's second frame
    // instead.
    TouchSprite* button = TouchSprite::create("common/popup_1.webp", nullptr, nullptr, this, click);
    if (!button) return nullptr;
    // 360 is the middle of the 720-wide design resolution that the demo's main sets.
    button->setPosition(360, y);
    if (TiledSprite* label = TiledSprite::create({label0, label1})) {
        const Size& size = button->getContentSize();
        // Child positions count from the button's corner, so half its size centres the label.
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label, 0, kLabelTag);
    }
    // Popups are stacked at z-order 0: anything above 0 would be drawn over them.
    addChild(button, 0);
    return button;
}

// Two results are needed: the return value says "run the action now", while claim is what the
// handler returns to the button when there is no action to run.
bool UiDemoScreen::clickPhase(Ref* sender, tagCLICK_EVENT_ID phase, bool inside, bool& claim) {
    // The casts are unchecked: a handler using this must be bound to a TouchSprite, as init does.
    // The label may be missing, hence the null tests below.
    auto* label = static_cast<TiledSprite*>(
        static_cast<Node*>(static_cast<TouchSprite*>(sender))->getChildByTag(kLabelTag));
    // A finger that slides off puts the label back to frame 0; sliding in again reaches the code
    // below and shows frame 1.
    if (!isTouchInputEnabled() || !inside) {
        if (label) label->setTileIndex(0);
        claim = false;
        return false;
    }
    claim = true;
    if (phase != CLICK_EVENT_ENDED) {
        if (label) label->setTileIndex(1);
        return false;
    }
    if (label) label->setTileIndex(0);
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    return true;
}

bool UiDemoScreen::OnClick_Ask(Ref* sender, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool claim = false;
    // A press inside returns true without opening anything; only an end inside goes on to the
    // popup.
    if (!clickPhase(sender, phase, inside, claim)) return claim;
    PopLayer* pop = PopLayer::create();
    // The click was handled even though no popup could be made, so the touch stays claimed.
    if (!pop) return true;
    pop->hide_Back_Btn();
    pop->setMessage("Leave this game and go back to the main menu? Your progress on this board will be lost "
                    "for good.");
    pop->addYesBtn("common/yes.webp", 375, 75, this, &UiDemoScreen::onAnswerYes);
    pop->addNoBtn("common/no.webp", 125, 75, this, &UiDemoScreen::onAnswerNo);
    addLayer(pop, true, 0);
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("POP_WARN");
    report("asked", kIdle);
    return true;
}

bool UiDemoScreen::OnClick_Notice(Ref* sender, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool claim = false;
    if (!clickPhase(sender, phase, inside, claim)) return claim;
    PopLayer* pop = PopLayer::create();
    if (!pop) return true;
    pop->setMessage("The game continues.");
    pop->addOkBtn("common/ok.webp", 250, 75, this, &UiDemoScreen::onNoticeOk);
    // The popup's hide action gets the same method as the OK button, so both are reported as "ok".
    pop->setHideClickFunc(this, &UiDemoScreen::onNoticeOk);
    addLayer(pop, true, 0);
    report("notice", kIdle);
    return true;
}

void UiDemoScreen::onAnswerYes() {
    report("yes", Color3B(40, 120, 60));
}
void UiDemoScreen::onAnswerNo() {
    report("no", Color3B(130, 40, 40));
}
void UiDemoScreen::onNoticeOk() {
    report("ok", Color3B(40, 90, 130));
}

void UiDemoScreen::onKeyReleased(KeyCode code, Event*) {
    // Back quits only while this screen is active and takes both touch and key input.
    if (code == KeyCode::BACK && isTouchInputEnabled() && isKeyInputEnabled() && m_isActive) {
        report("quit", kIdle);
        Director::getInstance()->end();
    }
}

void UiDemoScreen::report(const char* what, const Color3B& tint) {
    setColor(tint);
    std::printf("uidemo: %s\n", what);
    // Output to a pipe or file is buffered in blocks, so without the flush a reader would see the
    // answer late.
    std::fflush(stdout);
}
