// The options' two switches for players who need them: reduced motion (fades for slides, shakes,
// bursts and bobbing) and shape badges on the card faces (no pair told apart by colour alone).
#include "app/AppManager.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

using namespace engine;

namespace {
// Side by side in the row under Continue (the panel's layout sets the row's height).
constexpr float kRowY = 28;
constexpr float kMotionX = 255, kPatternX = 475;
constexpr float kScaleX = 0.5f, kScaleY = 0.8f;

TouchSprite* addSwitch(TitleScene* title, Node* panel, float x, Label*& label,
                       bool (TitleScene::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool)) {
    TouchSprite* button = TouchSprite::create("common/popup_1.webp", nullptr, nullptr, title, click);
    if (!button) return nullptr;
    button->setPosition(x, kRowY);
    button->setScale(kScaleX, kScaleY);
    panel->addChild(button);
    const Size size = button->getContentSize();
    if ((label = Label::createWithSystemFont("", "", 22, Size(size.width * kScaleX - 16, 0),
                                             TextHAlignment::CENTER, TextVAlignment::CENTER))) {
        // Drawn unsquashed over the scaled button.
        label->setScale(1.0f / kScaleX, 1.0f / kScaleY);
        label->setPosition(size.width / 2, size.height / 2);
        label->setColor(Color3B(82, 58, 40));
        button->addChild(label);
    }
    return button;
}

std::string switchText(const char* key, bool on) {
    AppManager* core = AppManager::sharedAppManager();
    if (!core) return {};
    return core->getstringDataStr(key) + "\n" + core->getstringDataStr(on ? "motion_on" : "motion_off");
}
} // namespace

void TitleScene::buildAccessRow() {
    if (!m_optionPanel) return;
    m_motionBtn = addSwitch(this, m_optionPanel, kMotionX, m_motionLabel, &TitleScene::onClick_Motion);
    m_patternBtn = addSwitch(this, m_optionPanel, kPatternX, m_patternLabel, &TitleScene::onClick_Patterns);
    refreshAccessRow();
}

void TitleScene::refreshAccessRow() {
    if (m_motionLabel) m_motionLabel->setString(switchText("motion_reduced", AppManager::getReducedMotion()));
    if (m_patternLabel) m_patternLabel->setString(switchText("card_patterns", AppManager::getCardPatterns()));
}

bool TitleScene::onClick_Motion(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    const bool reduced = !AppManager::getReducedMotion();
    AppManager::setReducedMotion(reduced);
    track(reduced ? "OPTION_MOTION_REDUCED" : "OPTION_MOTION_FULL");
    // The menu's own buttons follow at once: they bob, or stand still where they rest.
    for (Node* button :
         {static_cast<Node*>(m_stageBtn), static_cast<Node*>(m_arcadeBtn), static_cast<Node*>(m_p2pBtn)})
        if (button) button->stopAllActions();
    startBobbing();
    refreshAccessRow();
    return true;
}

bool TitleScene::onClick_Patterns(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, optionAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    const bool on = !AppManager::getCardPatterns();
    AppManager::setCardPatterns(on);
    track(on ? "OPTION_PATTERNS_ON" : "OPTION_PATTERNS_OFF");
    refreshAccessRow();
    return true;
}
