// Arcade levels: the level-clear banner, the next board with its preview, 20 s back and the
// hint made available again.
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

using namespace engine;

// Carries an arcade game from a cleared board to the next one. The level-clear call swaps the
// loading layer for the effect layer and runs a 0.05 second banner sequence, whose last step calls
// ArcadeMidClearProcEnd; without a banner sprite that call is made directly. The end step deals
// and previews the new board, then arcadeNewLevelCardShowEnd hands play back to the solver.
void PlayScene::showArcadeLevelClear() {
    unschedule(&PlayScene::hideOppWaitEffect);
    m_loadingLayer->setVisible(false);
    m_effectLayer->setVisible(true);
    m_effectDim->setOpacity(32);
    m_bannerLayer->setVisible(true);
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("ARCADE_CLEAR_P2P_TURNOVER");
    if (!m_bannerSprite) {
        ArcadeMidClearProcEnd();
        return;
    }
    const float w = m_bannerSprite->getContentSize().width;
    m_bannerSprite->setVisible(true);
    m_bannerSprite->setPosition(w + 720, 470);
    m_bannerSprite->stopAllActions();
    // Less motion: the banner fades in and out in the middle, in the sweep's time.
    if (AppManager::getReducedMotion()) {
        m_bannerSprite->setPosition(360, 470);
        m_bannerSprite->setOpacity(0);
        m_bannerSprite->runAction(Sequence::create({FadeTo::create(0.02f, 255), DelayTime::create(0.01f),
                                                    FadeTo::create(0.02f, 0), CallFunc::create([this] {
                                                        // The fade has left the sprite at opacity 0, so full
                                                        // opacity is put back for the next run.
                                                        m_bannerSprite->setOpacity(255);
                                                        ArcadeMidClearProcEnd();
                                                    })}));
        return;
    }
    m_bannerSprite->runAction(Sequence::create(
        {MoveTo::create(0.02f, Vec2(360, 470)), DelayTime::create(0.01f),
         MoveTo::create(0.02f, Vec2(-w, 470)), CallFunc::create([this] { ArcadeMidClearProcEnd(); })}));
}

void PlayScene::ArcadeMidClearProcEnd() {
    if (m_bannerSprite) m_bannerSprite->setVisible(false);
    unschedule(&PlayScene::hideEffectLayer);
    hideAllEffectLayers();
    m_resultLayer->setVisible(false);

    m_solver->setGame();
    resetBoard();
    m_solver->initBoard();
    player_data_refresh();
    m_solver->stageShowCard(0, 0, true, 0, kPreviewSeconds);
    // The timer has the same length as the preview, so the solver resumes as the cards' showing
    // time ends.
    scheduleOnce(&PlayScene::arcadeNewLevelCardShowEnd, kPreviewSeconds);

    if (m_timeIcon) playnodes::playOnce("ani/time_", 10, 0.1f, 1, m_timeIcon, Vec2(57, 42));
    // Both seats get the bonus because update() runs both clocks down in arcade.
    for (int seat = 0; seat < 2; ++seat)
        m_gameData->player(seat)->addGameTime(kArcadeBonusSeconds);
    // A hint still unused is left as it is: hints do not add up from level to level.
    if (!m_solver->m_hintReady) setHintEnable();
    keepForResume(); // the new level is where a continued run starts
}

void PlayScene::arcadeNewLevelCardShowEnd(float dt) {
    unschedule(&PlayScene::arcadeNewLevelCardShowEnd);
    m_solver->resumeGame();
}
