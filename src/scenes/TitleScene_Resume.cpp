// A local game cut short (a quit, a closed window, a crash) is offered back when its mode is
// opened again; declining removes it.
#include "app/AppManager.h"
#include "app/ResumeGame.h"
#include "engine/app/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/scene/TransitionFade.h"
#include "host/HostOps.h"
#include "play/PlayScene.h"
#include "scenes/PlayLink.h"
#include "scenes/StageScene.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"
#include "util/kvutils.h"

using namespace engine;

// Returns true just when the question was put up; on false nothing was asked and no state has
// changed. The answer handlers take no arguments, so m_continueMode carries the mode to them.
bool TitleScene::offerContinue(int mode) {
    if (!ResumeGame::exists(mode)) return false;
    PopLayer* pop = PopLayer::create();
    if (!pop) return false;
    m_continueMode = mode;
    AppManager* core = AppManager::sharedAppManager();
    std::string message = core ? core->getstringDataStr("resumeAsk") : std::string();
    kvutils::ReplaceString(message, "|", "\n");
    pop->hide_Back_Btn();
    pop->setMessage(message);
    const float width = PopLayer::kDefaultWidth;
    pop->addYesBtn("common/yes.webp", width * 0.75f, 75, this, &TitleScene::onContinueYes);
    pop->addNoBtn("common/no.webp", width * 0.25f, 75, this, &TitleScene::onContinueNo);
    pop->setMessagePositionY(0.62f);
    addLayer(pop, true, 0);
    if (core) core->playSoundEffect("POP_WARN");
    panelOpened();
    return true;
}

// Resumes the recorded game, or opens the mode afresh when the record can't be loaded. The mode is
// copied before the member is reset to -1, since the rest still needs it.
void TitleScene::onContinueYes() {
    const int mode = m_continueMode;
    m_continueMode = -1;
    panelClosed();
    ResumeGame record;
    // Read again: the file may have changed (or gone bad) while the question was open.
    if (!ResumeGame::load(mode, record)) {
        openMode(mode);
        return;
    }
    // The record is handed over before PlayLink::open, which is also given the recorded stage.
    PlayScene::continueGame(record);
    setTouchInputEnabled(false);
    HostOps::hideAd();
    if (AppManager* core = AppManager::sharedAppManager()) core->m_isDealer = true;
    PlayLink::open(mode, 0, record.stage);
}

void TitleScene::onContinueNo() {
    const int mode = m_continueMode;
    m_continueMode = -1;
    panelClosed();
    // Removed before the mode opens, so the declined game is not offered again.
    ResumeGame::remove(mode);
    openMode(mode);
}

// Mode 0 goes to the stage screen by a fade; the other modes go straight to play with stage 0,
// where onContinueYes passes the recorded stage. Touch input goes off first, so a second tap can't
// start another change.
void TitleScene::openMode(int mode) {
    setTouchInputEnabled(false);
    if (mode == 0) {
        AppManager::setStageTotalMapCnt(0, 500);
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, StageScene::scene()));
        return;
    }
    HostOps::hideAd();
    if (AppManager* core = AppManager::sharedAppManager()) core->m_isDealer = true;
    PlayLink::open(mode, 0, 0);
}
