// The way from the title to the statistics screen.
#include "app/AppManager.h"
#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "scenes/StatsScene.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

using namespace engine;

// Adds the statistics button to the title background. The plate is squeezed to half its width and
// 0.8 of its height, so the label on it has to undo both.
void TitleScene::addStatsButton() {
    m_statsBtn = addButton(m_titleBg, "common/popup_1.webp", nullptr, 360, 240, &TitleScene::onClick_Stats);
    if (!m_statsBtn) return;
    // Under Play online, between the achievements and the leaderboards: narrow enough to leave
    // both clear.
    m_statsBtn->setScale(0.5f, 0.8f);
    AppManager* core = AppManager::sharedAppManager();
    const Size size = m_statsBtn->getContentSize();
    // The label's scale of 2 by 1.25 cancels the button's 0.5 by 0.8. Its wrap width is therefore
    // half the unscaled plate: a plate 300 wide is drawn 150 wide, and the text wraps at 150.
    if (Label* label = Label::createWithSystemFont(core ? core->getstringDataStr("stats_title") : "", "", 26,
                                                   Size(size.width * 0.5f, 0), TextHAlignment::CENTER,
                                                   TextVAlignment::CENTER)) {
        // Drawn unsquashed over the scaled button.
        label->setScale(1.0f / 0.5f, 1.0f / 0.8f);
        label->setPosition(size.width / 2, size.height / 2);
        label->setColor(Color3B(82, 58, 40));
        m_statsBtn->addChild(label);
    }
}

bool TitleScene::onClick_Stats(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_STATS");
    // Touch goes off before the half-second fade, so another tap can't start a second scene
    // change.
    setTouchInputEnabled(false);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, StatsScene::scene()));
    return true;
}
