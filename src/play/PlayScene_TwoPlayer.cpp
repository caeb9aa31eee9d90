// Two players on one device: the turn banner after a mismatch and the turn indicators.
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TiledSprite.h"

using namespace engine;
using playnodes::format;

// Shows the banner for half a second, fades it for one more and then hands over to
// P2PChangeTurnProcEnd, which resumes the game.
void PlayScene::showTurnChange() {
    // A pending hide of the waiting effect must not fire while the banner is up.
    unschedule(&PlayScene::hideOppWaitEffect);
    m_loadingLayer->setVisible(false);
    m_effectLayer->setVisible(true);
    m_effectDim->setOpacity(32);
    m_turnChangeLayer->setVisible(true);
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("ARCADE_CLEAR_P2P_TURNOVER");
    if (m_turnChangeSprite) {
        m_turnChangeSprite->setVisible(true);
        m_turnChangeSprite->setOpacity(255);
        m_turnChangeSprite->setTileIndex(m_solver->m_turnHolder);
        // Ends an earlier banner's sequence, whose final call would otherwise resume the game too
        // soon.
        m_turnChangeSprite->stopAllActions();
        m_turnChangeSprite->runAction(
            Sequence::create({DelayTime::create(0.5f), FadeTo::create(1.0f, 32),
                              CallFunc::create([this] { P2PChangeTurnProcEnd(); })}));
    }
    player_data_refresh();
    // With no sprite there is no sequence to make the closing call, so it is made here; otherwise
    // the game would not be resumed.
    if (!m_turnChangeSprite) P2PChangeTurnProcEnd();
}

void PlayScene::P2PChangeTurnProcEnd() {
    if (m_turnChangeSprite) m_turnChangeSprite->setVisible(false);
    // The layers are hidden right here, so a scheduled hide is cancelled before it can close a
    // later effect.
    unschedule(&PlayScene::hideEffectLayer);
    hideAllEffectLayers();
    m_resultLayer->setVisible(false);
    m_solver->resumeGame();
}

// Each player has an active and a plain panel, and exactly one of the two shows. Scores go into
// both, so the swap at a turn change never reveals an old number.
void PlayScene::refreshTurnIndicators() {
    if (!m_p1Panel || !m_p2Panel) return;
    const bool p1Turn = m_solver->m_turnHolder == m_gameData->player(0)->m_playerId;
    Node* p1Active[] = {m_p1Deco, m_p1ActivePanel, m_p1Spark1, m_p1Spark2};
    Node* p2Active[] = {m_p2Deco, m_p2ActivePanel, m_p2Spark1, m_p2Spark2};
    for (Node* n : p1Active)
        if (n) n->setVisible(p1Turn);
    for (Node* n : p2Active)
        if (n) n->setVisible(!p1Turn);
    m_p1Panel->setVisible(!p1Turn);
    m_p2Panel->setVisible(p1Turn);
    const std::string s1 = format("%lld", static_cast<long long>(m_solver->m_pairScore[0]));
    const std::string s2 = format("%lld", static_cast<long long>(m_solver->m_pairScore[1]));
    if (m_p1ScoreLabel) m_p1ScoreLabel->setString(s1);
    if (m_p1ActiveScoreLabel) m_p1ActiveScoreLabel->setString(s1);
    if (m_p2ScoreLabel) m_p2ScoreLabel->setString(s2);
    if (m_p2ActiveScoreLabel) m_p2ActiveScoreLabel->setString(s2);
}
