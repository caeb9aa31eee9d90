// The end of a local game: saved progress, the result panel of the mode, leaderboards and
// achievements, the review request and the result buttons.
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "host/HostOps.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/PopLayer.h"
#include "ui/ProgressTimerProc.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

#include <json/value.h>

using namespace engine;
using playnodes::format;

namespace {
// Does nothing without an AppManager, so the callers here can ask for a sound without checking
// first.
void playSound(const char* id) {
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect(id);
}

// The threshold is inclusive: sendSingleAchievement sends an entry as soon as the saved total
// equals it.
struct Achievement {
    const char* id;
    int64_t threshold;
};
// Compared with the star total of level 0 of the stage mode. Each entry is tested on its own, so a
// total of 35 reaches the first two.
constexpr Achievement kStarAchievements[] = {{"achievement_3_star", 3},
                                             {"achievement_30_star", 30},
                                             {"achievement_300_star", 300},
                                             {"achievement_900_star", 900},
                                             {"achievement_1500_star", 1500}};
// These thresholds are compared with the saved arcade best score, not with a count of clears,
// whatever the ids say. A best of 15000 reaches the first two.
constexpr Achievement kArcadeAchievements[] = {{"achievement_arcade_5_clear", 10000},
                                               {"achievement_arcade_10_clear", 15000},
                                               {"achievement_arcade_30_clear", 20000}};

void sendGameService(const Json::Value& msg) {
    HostOps::kvPlayGameMessage(msg);
}
} // namespace

// Settles a finished local game in a fixed order: progress goes into the save, the totals are
// sent, the effect layer starts, and then come the statistics, the resume record and the review
// request. The senders read their figures back from the save, so they have to follow the setters.
void PlayScene::processLocalResult() {
    // The counter is raised before anything else of the result, the request shown after it.
    if (!AppManager::getReviewClicked()) AppManager::setReviewPlayCnt(AppManager::getReviewPlayCnt() + 1);
    SaveData* save = saveData();
    AppManager* app = AppManager::sharedAppManager();
    const int M = m_gamemode, L = m_levelIdx, S = m_stageIdx;
    switch (m_gamemode) {
    case MODE_STAGE: {
        // Without a save or the app only the switch is left; the statistics, the resume record and
        // the review request below are still handled.
        if (!save || !app) break;
        if (m_gameData->m_matchWon) {
            const StageData& data = m_solver->stageData();
            // The rating is kept in the solver because showStageResult reads it there to decide
            // how many stars appear.
            m_solver->m_stars = starRating(m_solver->m_moves, data.star3Moves, data.star2Moves);
            // kLastStage is the highest stage index, not a count. Winning it sets the quest index
            // one past it, and there is no following stage to unlock.
            if (S + 1 == kLastStage + 1) {
                save->setQuestIndex(M, L, kLastStage + 1);
            } else if (S + 1 <= kLastStage) {
                // The quest index only moves forward here. With a stored 5, winning stage index 5
                // raises it to 6, while replaying index 2 leaves it at 5; the stage after the one
                // won is unlocked in both cases.
                if (save->getQuestIndex(M, L) <= S) save->setQuestIndex(M, L, S + 1);
                save->setSingleStageLocked(M, L, S + 1, 0);
            }
            save->setSingleStageCleared(M, L, S, 1);
            playSound("STAGE_ARCADE_RESULT");
            // Fewer moves are better, and a stored 0 means no result yet. A best of 20 gives way
            // to 18 but not to 22; without the test for 0 a first win would never be stored.
            const int64_t best = save->getSingleStageScore(M, L, S);
            if (best == 0 || m_solver->m_moves < best) save->setSingleStageScore(M, L, S, m_solver->m_moves);
            // Stars are kept as a maximum of their own, so a weaker replay takes none away.
            if (m_solver->m_stars > save->getSingleStageStarPoint(M, L, S))
                save->setSingleStageStarPoint(M, L, S, m_solver->m_stars);
            app->saveSaveData();
            app->setMyWinLose();
            sendLeaderBoardScore_SingleStar();
            sendSingleAchievement();
            showEffectLayer(EFFECT_WIN, 0);
        } else {
            // A lost game writes no stage progress, so the totals sent here are the ones the save
            // already held.
            app->setMyWinLose();
            sendSingleAchievement();
            sendLeaderBoardScore_SingleStar();
            app->saveSaveData();
            showEffectLayer(EFFECT_LOSE, 0);
            playSound("STAGE_ARCADE_RESULT");
        }
        break;
    }
    case MODE_ARCADE:
        if (!save || !app) break;
        // Compared before the new score is written, since afterwards the two would be equal and
        // the flag lost. Merely equalling the best does not count. arcadeCountEnd reads the flag
        // later to bring out the new-best words.
        m_arcadeNewBest = m_solver->m_arcadeScore > save->getSingleStageScore(MODE_ARCADE, 0, 0);
        if (m_arcadeNewBest) save->setSingleStageScore(MODE_ARCADE, 0, 0, m_solver->m_arcadeScore);
        app->saveSaveData();
        app->setMyWinLose();
        sendLeaderBoardScore_SingleScore();
        sendSingleAchievement();
        playSound("STAGE_ARCADE_RESULT");
        // Arcade takes this effect whatever m_matchWon holds; only the score tells a good run from
        // a poor one.
        showEffectLayer(EFFECT_LOSE, 0);
        break;
    case MODE_TWO_PLAYERS:
        playSound(m_gameData->m_matchWon ? "MULTI_WIN" : "MULTI_LOSE");
        showEffectLayer(m_gameData->m_matchWon ? EFFECT_WIN : EFFECT_LOSE, 0);
        break;
    default:
        break;
    }
    recordStats(m_gameData->m_matchWon);
    // Only now that the result is kept: a crash before this offers the last turn again.
    dropResume();
    checkReviewRequest();
}

// The total comes from the save, so new star points must be set before this call. No level is
// passed here, while the achievement total is asked for level 0 alone.
void PlayScene::sendLeaderBoardScore_SingleStar() {
    SaveData* save = saveData();
    if (!save) return;
    Json::Value msg(Json::objectValue);
    msg["cmd"] = "changeleaderboard_singlestar";
    msg["value"] = save->getSingleStageStarAllTotalPoint(MODE_STAGE);
    sendGameService(msg);
}

void PlayScene::sendLeaderBoardScore_SingleScore() {
    SaveData* save = saveData();
    if (!save) return;
    Json::Value msg(Json::objectValue);
    msg["cmd"] = "changeleaderboard_singlescore";
    // The cast names the JSON library's 64-bit type, so the total is not narrowed to int on its
    // way into the message.
    msg["value"] = Json::Int64(save->getSingleStageScoreLevelTotalPoint(MODE_ARCADE, 0));
    sendGameService(msg);
}

// Keeps no record of what was sent: each call sends every threshold reached so far again. With 35
// stars and an arcade best of 12000 that makes three messages, two for stars and one for arcade.
void PlayScene::sendSingleAchievement() {
    SaveData* save = saveData();
    if (!save) return;
    const int64_t stars = save->getSingleStageStarLevelTotalPoint(MODE_STAGE, 0);
    const int64_t best = save->getSingleStageScore(MODE_ARCADE, 0, 0);
    auto send = [](const char* id, int64_t total) {
        Json::Value msg(Json::objectValue);
        msg["cmd"] = "unlockachivement";
        msg["value"] = id;
        msg["subvalue"] = static_cast<int>(total);
        sendGameService(msg);
    };
    for (const auto& a : kStarAchievements)
        if (stars >= a.threshold) send(a.id, stars);
    for (const auto& a : kArcadeAchievements)
        if (best >= a.threshold) send(a.id, best);
}

// Returns early until kReviewAfterGames games are counted, and again once the review flag is set.
// With the flag set, processLocalResult stops counting as well.
void PlayScene::checkReviewRequest() {
    if (AppManager::getReviewClicked() || AppManager::getReviewPlayCnt() < kReviewAfterGames) return;
    HostOps::sendTrackerInfo("PlayScene", "GAMEREVIEW", "VIEW", "REVIEW");
    // The flag is set here and not in the OK handler, so it records that the request was made, not
    // that it was accepted. A retry in stage mode also waits for it before a full ad may be shown.
    AppManager::setReviewClicked(true);
    AppManager* app = AppManager::sharedAppManager();
    PopLayer* pop = PopLayer::create();
    if (!app || !pop) return;
    // Wide enough that the longest line of each language stays whole, tall enough that four
    // lines stand clear of OK.
    constexpr float kWidth = 460, kHeight = 380;
    pop->setPopSize(kWidth, kHeight);
    std::string text = app->getstringDataStr("reviewpop");
    // The stored text marks its line breaks with '|', which become real ones before the pop-up
    // gets it.
    for (char& c : text)
        if (c == '|') c = '\n';
    pop->setMessage(text);
    pop->addOkBtn("common/ok.webp", kWidth / 2.0f, 75, this, &PlayScene::onClick_GameReviewEnd);
    pop->setName("reviewPop");
    addLayer(pop, true, 200);
    app->playSoundEffect("POP_WARN");
}

void PlayScene::onClick_GameReviewEnd() {
    HostOps::sendTrackerInfo("PlayScene", "GAMEREVIEW", "SELECT", "REVIEW");
    gomyapp();
}

void PlayScene::gomyapp() {
    HostOps::goMarketApp(4, HostOps::kGamePackage);
}

// ---------------------------------------------------------------------------------------------
// Panels

namespace {
// The layer to show must be in the list as well, because only listed layers are touched. Null
// entries are skipped, and a null `shown` hides every layer in the list.
void showOnly(Layer* shown, std::initializer_list<Layer*> all) {
    for (Layer* l : all)
        if (l) l->setVisible(l == shown);
}
} // namespace

// The retry and next handlers refuse a press while their button is disabled; the show methods of
// the panels enable the buttons again for the new result.
void PlayScene::setResultButtonsEnabled(bool enabled) {
    for (TouchSprite* b : {m_resultMenuBtn, m_resultRetryBtn, m_resultNextBtn})
        if (b) b->setEnabled(enabled);
}

// First clears what an earlier result left behind, then fills the panel. With `cleared` false it
// ends after that reset, stars and buttons hidden. For a cleared stage the labels and the three
// stars must already exist.
void PlayScene::showStageResult(bool cleared) {
    m_resultLayer->setVisible(true);
    showOnly(m_stageResultLayer,
             {m_stageResultLayer, m_arcadeResultLayer, m_p2pResultLayer, m_onlineResultLayer});
    if (m_stageResultPanel) m_stageResultPanel->setVisible(true);
    setResultButtonsEnabled(true);
    for (TouchSprite* b : {m_resultMenuBtn, m_resultRetryBtn, m_resultNextBtn})
        if (b) b->setVisible(false);
    for (Sprite* star : m_resultStars)
        if (star) star->setVisible(false);
    if (!cleared) return;
    const StageData& data = m_solver->stageData();
    // Read from the save, so once processLocalResult has stored a win this best already includes
    // it. Without a save the label shows 0.
    const int64_t best = saveData() ? saveData()->getSingleStageScore(m_gamemode, m_levelIdx, m_stageIdx) : 0;
    m_resultStageLabel->setString(format("%d", m_stageIdx + 1));
    m_resultScoreLabel->setString(format("%lld", static_cast<long long>(m_solver->m_moves)));
    m_resultBestLabel->setString(format("%lld", static_cast<long long>(best)));
    m_resultStar3Label->setString(format("%d", data.star3Moves));
    m_resultStar2Label->setString(format("%d", data.star2Moves));
    // A pop lasts 0.21 s (0.01 + 0.1 + 0.1) and the starts lie 0.2 s apart, so each star begins as
    // the one before settles: the first ends at 0.31 s, the second starts at 0.3 s.
    const float delays[3] = {0.1f, 0.3f, 0.5f};
    const float starX[3] = {180, 293, 403};
    for (int i = 0; i < 3; ++i) {
        Sprite* star = m_resultStars[i];
        // Actions left from an earlier result would otherwise go on changing the scale and opacity
        // set below.
        star->stopAllActions();
        star->setScale(1.75f);
        // Stars not earned stay hidden from the reset above; with m_stars at 2 that is the star at
        // index 2.
        if (i >= m_solver->m_stars) {
            star->setPosition(starX[i], 610);
            continue;
        }
        star->setVisible(true);
        // Visible but fully transparent, so nothing is seen until the star's delay is over.
        star->setOpacity(0);
        // Each star pops in, or with less motion fades in over the pop's time.
        if (AppManager::getReducedMotion())
            star->runAction(Sequence::create({DelayTime::create(delays[i]), FadeTo::create(0.21f, 255)}));
        else
            star->runAction(Sequence::create({DelayTime::create(delays[i]), FadeTo::create(0.01f, 255),
                                              ScaleTo::create(0.1f, 2.1f), ScaleTo::create(0.1f, 1.75f)}));
    }
    for (TouchSprite* b : {m_resultMenuBtn, m_resultRetryBtn, m_resultNextBtn})
        if (b) b->setVisible(true);
}

// Lets the score count up from 0. The buttons and the new-best words stay hidden until
// arcadeCountEnd, so these buttons cannot end the panel in the middle of the count.
void PlayScene::showArcadeResult() {
    m_resultLayer->setVisible(true);
    showOnly(m_arcadeResultLayer,
             {m_stageResultLayer, m_arcadeResultLayer, m_p2pResultLayer, m_onlineResultLayer});
    if (m_arcadeResultPanel) m_arcadeResultPanel->setVisible(true);
    setResultButtonsEnabled(true);
    const int64_t score = m_solver->m_arcadeScore;
    const int64_t best = saveData() ? saveData()->getSingleStageScore(MODE_ARCADE, 0, 0) : 0;
    m_arcadeResultScoreLabel->setString("0");
    m_arcadeResultBestLabel->setString(format("%lld", static_cast<long long>(best)));
    if (m_arcadeNewBestLabel) m_arcadeNewBestLabel->setVisible(false);
    m_resultMenuBtn->setVisible(false);
    m_resultRetryBtn->setVisible(false);
    // Higher scores count for longer: 4999 takes 0.3 s, 5000 takes 0.6 s and 10000 takes a full
    // second.
    const float duration = score < 5000 ? 0.3f : (score < 10000 ? 0.6f : 1.0f);
    // Without a timer the end handler is called directly, so the final figure and the buttons
    // still appear. The cast only fits the call-back's signature: the handler reads the value
    // during the call and does not write it.
    if (m_progressTimer)
        m_progressTimer->addProgressTimer(duration, 0, score, m_arcadeResultScoreLabel, this,
                                          &PlayScene::arcadeCountEnd, this, &PlayScene::arcadeCountStep);
    else
        arcadeCountEnd(m_arcadeResultScoreLabel, const_cast<int64_t*>(&score));
}

void PlayScene::arcadeCountStep(Node* node, int64_t* value) {
    if (auto* label = dynamic_cast<Label*>(node))
        label->setString(format("%lld", static_cast<long long>(*value)));
}

// Writes the final value itself, so the label ends on the exact score whatever the last step
// showed.
void PlayScene::arcadeCountEnd(Node* node, int64_t* value) {
    arcadeCountStep(node, value);
    if (m_arcadeNewBest && m_arcadeNewBestLabel) {
        // The beaten best is a moment of its own: the words pop in over the new figures.
        m_arcadeNewBestLabel->setVisible(true);
        m_arcadeNewBestLabel->setScale(0.2f);
        m_arcadeNewBestLabel->runAction(
            Sequence::create({ScaleTo::create(0.18f, 1.25f), ScaleTo::create(0.12f, 1.0f)}));
        playSound("MULTI_WIN");
    }
    if (m_resultMenuBtn) m_resultMenuBtn->setVisible(true);
    if (m_resultRetryBtn) m_resultRetryBtn->setVisible(true);
}

void PlayScene::showP2PResult(bool player1Won) {
    m_resultLayer->setVisible(true);
    showOnly(m_p2pResultLayer,
             {m_stageResultLayer, m_arcadeResultLayer, m_p2pResultLayer, m_onlineResultLayer});
    setResultButtonsEnabled(true);
    // The winner's box and tag take tile 0 and the loser's tile 1. If player 2 won, w is 1, so
    // player 1 gets tile 1 and player 2 gets 1 - 1 = 0. The winner picture uses w directly, as the
    // winner's seat.
    const int w = player1Won ? 0 : 1;
    m_p2pResultPanel->setVisible(true);
    m_p2pWinnerPic->setVisible(true);
    m_p2pWinnerPic->setTileIndex(w);
    m_p1ResultBox->setTileIndex(w);
    m_p2ResultBox->setTileIndex(1 - w);
    m_p1ResultTag->setTileIndex(w);
    m_p2ResultTag->setTileIndex(1 - w);
    const std::string s1 = format("%lld", static_cast<long long>(m_solver->m_pairScore[0]));
    const std::string s2 = format("%lld", static_cast<long long>(m_solver->m_pairScore[1]));
    m_p1ResultScoreA->setString(s1);
    m_p1ResultScoreB->setString(s1);
    m_p2ResultScoreA->setString(s2);
    m_p2ResultScoreB->setString(s2);
    // Each player has two labels with the same score, of which one is shown: A for the winner, B
    // for the loser.
    m_p1ResultScoreA->setVisible(player1Won);
    m_p1ResultScoreB->setVisible(!player1Won);
    m_p2ResultScoreA->setVisible(!player1Won);
    m_p2ResultScoreB->setVisible(player1Won);
    m_p2pResultIcon->setPosition(player1Won ? Vec2(89, 291) : Vec2(328, 291));
    m_resultMenuBtn->setVisible(true);
    m_resultRetryBtn->setVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Result buttons

bool PlayScene::OnClick_playerresult_menu(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || getState() != STATE_DONE) return false;
    // The press counts on release only: earlier phases just keep the touch, and a release outside
    // the button does nothing.
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    playSound("BTN_CLICK");
    OnClick_Stage_End();
    return true;
}

// Shared last step of retry and next, with or without an ad. The buttons are hidden here but not
// enabled again; the next result panel does that.
void PlayScene::restartFromResult() {
    m_solver->stopGame();
    resetGame();
    for (TouchSprite* b : {m_resultMenuBtn, m_resultRetryBtn, m_resultNextBtn})
        if (b) b->setVisible(false);
}

bool PlayScene::OnClick_playerresult_retry(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || getState() != STATE_DONE || !m_resultRetryBtn->isEnabled()) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    playSound("BTN_CLICK");
    // One restart per result: a second press before the delayed restart must not start another.
    setResultButtonsEnabled(false);
    // In stage mode a retry shows no full ad until the review request has been made; other modes
    // look at the points alone.
    const bool adDue = AppManager::getFullAdPoint() >= kFullAdPointLimit &&
                       (m_gamemode != MODE_STAGE || AppManager::getReviewClicked());
    if (adDue) {
        // The points start over before the ad, so the next one needs a full count again. The
        // restart follows half a second later, while the disabled button refuses another retry.
        AppManager::setFullAdPoint(0);
        HostOps::showFullAd();
        scheduleOnce(&PlayScene::OnClick_playerresult_retry_fullad_timer, 0.5f);
    } else {
        restartFromResult();
    }
    return true;
}

void PlayScene::OnClick_playerresult_retry_fullad_timer(float dt) {
    unschedule(&PlayScene::OnClick_playerresult_retry_fullad_timer);
    restartFromResult();
}

bool PlayScene::OnClick_playerresult_next(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || getState() != STATE_DONE || !m_resultNextBtn->isEnabled()) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    playSound("BTN_CLICK");
    if (m_stageIdx >= kLastStage) {
        HostOps::makeToast("Last Stage !!!");
        m_resultNextBtn->setVisible(false);
        return true;
    }
    SaveData* save = saveData();
    // Any value but 0 means locked; a win has already unlocked the following stage in
    // processLocalResult. Without a save this check is passed over.
    if (save && save->getSingleStageLocked(m_gamemode, m_levelIdx, m_stageIdx + 1) != 0) {
        HostOps::makeToast("Last Stage ...");
        m_resultNextBtn->setVisible(false);
        return true;
    }
    // Disabled before the index moves on: a second press during the ad delay would otherwise skip
    // a stage, going from 4 to 6 for example.
    setResultButtonsEnabled(false);
    ++m_stageIdx;
    m_resultMenuBtn->setVisible(false);
    m_resultRetryBtn->setVisible(false);
    if (AppManager::getFullAdPoint() >= kFullAdPointLimit) {
        AppManager::setFullAdPoint(0);
        HostOps::showFullAd();
        scheduleOnce(&PlayScene::OnClick_playerresult_next_fullad_timer, 0.5f);
    } else {
        restartFromResult();
    }
    return true;
}

void PlayScene::OnClick_playerresult_next_fullad_timer(float dt) {
    unschedule(&PlayScene::OnClick_playerresult_next_fullad_timer);
    restartFromResult();
}
