// The online match on the play screen: its HUD, intro and result panel, and the bridge between
// the screen and the match flow (OnlineMatch), which decides everything the two devices agree on.
#include "play/PauseLayer.h"
#include "play/PlayExits.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "host/HostOps.h"
#include "online/PeerText.h"
#include "rules/GameData.h"
#include "rules/PlayerDataInfo.h"
#include "rules/PlayerGameInfo.h"
#include "rules/StageData.h"
#include "rules/StageSolver.h"
#include "ui/PopLayer.h"
#include "ui/ProgressTimerProc.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

#include <json/value.h>

#include <algorithm>
#include <cctype>

using namespace engine;
using namespace playnodes;

namespace {

// Colour of the loser's name on the result panel, and the colour nameLabel() gives at creation;
// showOnlineResult() repaints both names, so a rematch with the opposite outcome doesn't keep old
// colours.
constexpr Color3B kNameColour(99, 122, 132);
constexpr Color3B kWinnerColour(204, 102, 0);
// Width of the texture rectangle a gauge fill shows at full score; refreshOnlineHud() scales it
// down from here.
constexpr float kGaugeWidth = 216.0f;
constexpr float kIntroSeconds = 1.5f;
// Longest time the waiting overlay stays up by itself. beginGame() cancels the timer that hides
// it.
constexpr float kWaitOverlaySeconds = 5.0f;

// The one clock handed to the match flow, in milliseconds. Without an AppManager it reads 0, so
// callers need no check of their own.
int64_t appClockMs() {
    AppManager* app = AppManager::sharedAppManager();
    return app ? app->m_svrTimeMs : 0;
}

// Looks up a display string and turns each '|' in it into a line break. Without an AppManager the
// result is an empty string.
std::string text(const char* key) {
    AppManager* app = AppManager::sharedAppManager();
    std::string s = app ? app->getstringDataStr(key) : std::string();
    std::replace(s.begin(), s.end(), '|', '\n');
    return s;
}

// "country/<code>.webp" for a two-letter code that has a picture, else the neutral flag. The
// code comes from the other device: anything but two ASCII letters never reaches a path.
std::string flagPicture(const std::string& country) {
    std::string code = PeerText::country(country);
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Built from the lower-cased code, because file names are case-sensitive on some platforms:
    // "KR" looks for country/kr.webp.
    const std::string path = "country/" + code + ".webp";
    // The code "none" skips the file lookup. A code without a picture ends at the same neutral
    // flag, so the caller gets a usable path either way.
    if (code != "none" && FileUtils::getInstance()->isFileExist(path)) return path;
    return "country/none.webp";
}

// Makes a centred name in a box of the given width and hangs it on the parent. Returns null if the
// label can't be created, so code that keeps the pointer tests it before use.
Label* nameLabel(const std::string& s, Node* parent, float x, float y, float width) {
    Label* l = Label::createWithSystemFont(s, "", 28, Size(width, 28), TextHAlignment::CENTER,
                                           TextVAlignment::CENTER);
    if (!l) return nullptr;
    l->setColor(kNameColour);
    l->setPosition(x, y);
    parent->addChild(l);
    return l;
}

// Hangs the name on the flag sprite itself, so it slides along when onlineIntroStep() moves the
// flag. The bottom-centre anchor puts the text 5 units above the flag's top edge.
Label* introName(const std::string& s, Sprite* flag) {
    if (!flag) return nullptr;
    Label* l = Label::createWithSystemFont(s, "", 28);
    if (!l) return nullptr;
    const Size size = flag->getContentSize();
    l->setAnchorPoint(Vec2(0.5f, 0));
    l->setPosition(size.width / 2, size.height + 5);
    flag->addChild(l);
    return l;
}

} // namespace

// What the match flow asks of this screen.
class PlayOnlineLink : public OnlineMatch::Screen {
public:
    explicit PlayOnlineLink(PlayScene& scene) : s(scene) {}

    void sendMatchMessage(const Json::Value& message) override { AppManager::sendMatchMessage(message); }
    void leaveRoom() override { s.onlineLeave(); }
    // Deals a new board on this device. The same kinds go to the solver, into m_kindList and back
    // to the match flow, so all three describe one board. The old board is reset before the solver
    // deals.
    std::vector<int32_t> dealBoard() override {
        s.resetBoard();
        const std::vector<int> dealt = s.m_solver->dealKinds();
        s.m_solver->setBoard(dealt);
        s.m_kindList = dealt;
        s.player_data_refresh();
        return {dealt.begin(), dealt.end()};
    }
    // Builds a board from a given list of kinds. The list must be stored first, because
    // initMultiBoard() reads it from m_kindList. Returns false when the solver ends up with no
    // cards, which tells the match flow that the list gave no playable board.
    bool buildBoard(const std::vector<int32_t>& kinds) override {
        s.m_kindList.assign(kinds.begin(), kinds.end());
        s.initMultiBoard();
        return !s.m_solver->cards().empty();
    }
    void beginGame() override {
        // Drops the pending overlay timer from onlineStateInit() or the WaitForOther notice, so it
        // can't fire during the game. The report counters go back to zero before the state
        // changes, so the new state starts with clean counts.
        s.unschedule(&PlayScene::hideOppWaitEffect);
        s.m_reportCount = 0;
        s.m_lastReport = 0;
        s.setState(PlayScene::STATE_OPP_READY, true);
        s.player_data_refresh();
    }
    void stopSolver() override { s.m_solver->stopGame(); }
    void gameEnded(bool won) override {
        // Written both before and after gameEnd(): the first lets gameEnd() see the outcome, the
        // second makes the match flow's verdict stand whatever gameEnd() leaves there.
        // processOnlineResult() reads it later.
        s.m_gameData->m_matchWon = won;
        s.m_gameData->gameEnd();
        s.m_gameData->m_matchWon = won;
        s.setState(PlayScene::STATE_MULTI_END, true);
        s.player_data_refresh();
    }
    void opponentLeftWin() override {
        // A state change may still be pending from changeGameSt; without this it could replace
        // STATE_DONE afterwards. The win is then recorded and its effect shown right here, not by
        // way of processOnlineResult().
        s.unschedule(&PlayScene::changeGameSt);
        s.setState(PlayScene::STATE_DONE, false);
        s.m_gameData->m_matchWon = true;
        s.recordOnlineResult(true);
        s.showEffectLayer(PlayScene::EFFECT_ONLINE, 0);
    }
    void opponentScored(int32_t cards) override {
        // Index 1 is the opponent and index 0 this device's player, the same order as
        // m_gameData->player(). The value replaces the old score and is not added to it.
        s.m_solver->m_pairScore[1] = cards;
        s.player_data_refresh();
    }
    void opponentRecord(int32_t wins, int32_t losses) override {
        s.m_gameData->player(1)->m_wins = wins;
        s.m_gameData->player(1)->m_losses = losses;
    }
    void resetGame() override { s.resetGame(); }
    void peerPause(bool paused) override { s.setPaues(paused); }
    void showPingLevel(int level) override {
        // The level is kept even while the icon doesn't exist yet; buildOnlineHud() applies the
        // stored value when it creates the icon.
        s.m_pingLevel = level;
        if (s.m_pingIcon) s.m_pingIcon->setTileIndex(level);
    }
    void notice(OnlineMatch::Notice n) override {
        switch (n) {
        case OnlineMatch::Notice::OppOut:
            s.showOnlinePopup("oppout", false);
            break;
        case OnlineMatch::Notice::RoomClosedPopup:
            s.showOnlinePopup("roomdisconnected", false);
            break;
        case OnlineMatch::Notice::LinkLost:
            // The one notice here with a choice: yes restarts the link check, no leaves for the
            // title.
            s.showOnlinePopup("pingerror", true);
            break;
        case OnlineMatch::Notice::RoomClosedToast:
            HostOps::makeToast(text("roomdisconnected"));
            break;
        case OnlineMatch::Notice::WaitForOther:
            // No popup here, since the player has nothing to decide: the overlay covers the screen
            // for up to five seconds and a toast gives the reason.
            s.m_loadingLayer->setVisible(true);
            s.scheduleOnce(&PlayScene::hideOppWaitEffect, kWaitOverlaySeconds);
            HostOps::makeToast("Wait for other players.");
            break;
        }
    }
    void leaveToTitle(float fadeSeconds) override { s.onlineLeaveToTitle(fadeSeconds); }

private:
    PlayScene& s;
};

// Creates the match flow on first use and returns the same object afterwards. m_solver must exist
// by then, because the stage data is read from it. The link is made before the match, which is
// given a reference to it. Without an AppManager this device doesn't count as the dealer.
OnlineMatch& PlayScene::ensureMatch() {
    if (!m_match) {
        AppManager* app = AppManager::sharedAppManager();
        const StageData& data = m_solver->stageData();
        m_matchLink = std::make_unique<PlayOnlineLink>(*this);
        m_match = std::make_unique<OnlineMatch>(*m_matchLink, app && app->m_isDealer, data.cardCount,
                                                data.kindCount, data.level, data.boardSize);
    }
    return *m_match;
}

// Copies the match flow's state into the plain fields that the rest of the screen reads. Call it
// after a call into the match that may change these flags; otherwise the screen works with old
// values until the next onlineUpdate().
void PlayScene::syncMatchFlags() {
    if (!m_match) return;
    m_gameData->m_myRetry = m_match->myRetry();
    m_gameData->m_oppRetry = m_match->oppRetry();
    m_localLeft = m_match->localLeft();
    m_oppLeft = m_match->oppLeft();
    m_pingLevel = m_match->pingLevel();
    // These two flags are copied in the Ending phase alone. In other phases they keep what the
    // game data already holds.
    if (m_match->phase() == OnlineMatch::Phase::Ending) {
        m_gameData->m_matchOver = m_match->matchOver();
        m_gameData->m_matchStarted = m_match->matchStarted();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void PlayScene::buildOnlineHud() {
    // The labels and sprites made below are kept in members, which the refresh, intro and result
    // methods change later; the match itself isn't needed yet.
    m_pauseBtn->setVisible(false);
    PlayerGameInfo* me = m_gameData->player(0);
    PlayerGameInfo* opp = m_gameData->player(1);
    // Cut to what the label shows; a peer's name is only ever shown as text.
    opp->m_name = PeerText::cap(opp->m_name, PeerText::kMaxNameBytes);
    const std::string myFlag = flagPicture(me->m_country);
    const std::string oppFlag = flagPicture(opp->m_country);

    sprite("game/vs.webp", m_topBase, 360, 85);
    m_myNationFrame = sprite("game/multi_nation.webp", m_topBase, 80, 141);
    m_myNameBg = sprite("game/multi_bg0.webp", m_topBase, 200, 134);
    m_myFlag = sprite(myFlag.c_str(), m_myNationFrame, 56, 48);
    m_myFlag->setScale(0.9f);
    // The intro flags start at the left and right edges, x 0 and 720, the same places
    // showOnlineStartEffect() puts them back to.
    m_introMyFlag = sprite(myFlag.c_str(), m_matchIntroLayer, 0, 470, 20);
    m_myNameLabel = nameLabel(text("playerme"), m_myNameBg, 68, 28, 210);
    introName(text("playerme"), m_introMyFlag);

    m_oppNationFrame = sprite("game/multi_nation.webp", m_topBase, 650, 141);
    m_oppNameBg = sprite("game/multi_bg1.webp", m_topBase, 525, 134);
    m_oppFlag = sprite(oppFlag.c_str(), m_oppNationFrame, 56, 48);
    m_oppFlag->setScale(0.9f);
    m_introOppFlag = sprite(oppFlag.c_str(), m_matchIntroLayer, 720, 470, 20);
    m_oppNameLabel = nameLabel(opp->m_name, m_oppNameBg, 78, 28, 235);
    introName(opp->m_name, m_introOppFlag);
    m_introVs = sprite("game/vs.webp", m_matchIntroLayer, 360, 470, 10);

    m_timeBg = sprite("game/multi_time_bg.webp", m_topBase, 360, 170);
    buildWarningSprite();
    // Seconds and hundredths meet at one point: the first label is anchored at its right edge, the
    // second at its left. The seconds grow to the left, so going from three digits to two doesn't
    // move the colon.
    m_timeSecLabel = bmLabel("fonts/num6.fnt", "0", m_timeBg, 82, 41, Vec2(1, 0.5f));
    m_timeCentiLabel = bmLabel("fonts/num6.fnt", ":0", m_timeBg, 82, 41, Vec2(0, 0.5f));
    if (m_timeSecLabel) m_timeSecLabel->setScaleX(0.75f);
    if (m_timeCentiLabel) m_timeCentiLabel->setScaleX(0.75f);

    m_myGauge = sprite("game/multi_guage1.webp", m_topBase, 160, 85);
    m_myGaugeFill = sprite("game/multi_guage0.webp", m_myGauge, 21, 20);
    // Anchored at the left edge, so a narrower texture rectangle shortens the bar from the right
    // and its start stays in place.
    m_myGaugeFill->setAnchorPoint(Vec2(0, 0.5f));
    m_p1ScoreLabel = bmLabel("fonts/num1.fnt", "0/0", m_myGauge, 122, 19);
    m_oppGauge = sprite("game/multi_guage3.webp", m_topBase, 560, 85);
    m_oppGaugeFill = sprite("game/multi_guage2.webp", m_oppGauge, 7, 16);
    m_oppGaugeFill->setAnchorPoint(Vec2(0, 0.5f));
    m_p2ScoreLabel = bmLabel("fonts/num1.fnt", "0/0", m_oppGauge, 122, 16);
    m_pingIcon =
        tiled({"game/ping0.webp", "game/ping1.webp", "game/ping2.webp", "game/ping3.webp", "game/ping4.webp"},
              m_topBase, 360, 115);
    m_pingIcon->setOpacity(128);
    // A level may have been reported before the icon existed, so the stored one is shown at once.
    m_pingIcon->setTileIndex(m_pingLevel);
    if (m_oppNameLabel) m_oppNameLabel->setString(opp->m_name);
    // Drives the match flow from here on, about sixty times a second. onlineUpdate() does nothing
    // until ensureMatch() has created the match.
    schedule(&PlayScene::onlineUpdate, 1.0f / 60.0f);
}

void PlayScene::buildOnlineResult() {
    // The panel is built once with the parts for both outcomes. showOnlineResult() later picks
    // tiles, colours and labels, so a rematch can show a different result without rebuilding it.
    PlayerGameInfo* me = m_gameData->player(0);
    PlayerGameInfo* opp = m_gameData->player(1);
    m_onlineResultSpin = sprite("ani/ani_result.webp", m_onlineResultLayer, 357, 733);
    m_onlineResultSpin->setOpacity(255);
    const bool still = AppManager::getReducedMotion(); // less motion: no spin, no bobbing sparks
    if (!still) m_onlineResultSpin->runAction(RepeatForever::create(RotateBy::create(2.5f, 360)));
    m_onlineResultPanel =
        tiled({"game/result_win_bg.webp", "game/result_lose_bg.webp"}, m_onlineResultLayer, 360, 621);
    Node* panel = m_onlineResultPanel;
    m_onlineResultTitle = tiled({"game/result_win.webp"}, panel, 300, 450);
    m_vsResultGlow1 = sprite("ani/ani_result2_0.webp", panel, 300, 507);
    // The two glows run in opposite phase: while this one fades up to 255 the other fades down to
    // 64, then they swap.
    pingPong(m_vsResultGlow1, FadeTo::create(0.6f, 255), 0.01f, FadeTo::create(0.6f, 64));
    m_vsResultGlow2 = sprite("ani/ani_result2_1.webp", panel, 300, 507);
    pingPong(m_vsResultGlow2, FadeTo::create(0.6f, 64), 0.01f, FadeTo::create(0.6f, 255));
    m_resultSpark1 = sprite("ani/ani_result1_0.webp", panel, 450, 535);
    if (!still)
        pingPong(m_resultSpark1, MoveTo::create(0.4f, Vec2(450, 539)), 0.02f,
                 MoveTo::create(0.4f, Vec2(450, 531)));
    m_resultSpark2 = sprite("ani/ani_result1_1.webp", panel, 510, 484);
    if (!still)
        pingPong(m_resultSpark2, MoveTo::create(0.4f, Vec2(510, 482)), 0.02f,
                 MoveTo::create(0.4f, Vec2(510, 486)));

    m_myResultBox = tiled({"game/result_bg_1.webp", "game/result_bg_2.webp"}, panel, 180, 250);
    m_myResultNation = sprite("game/result_win_nation.webp", m_myResultBox, 111, 160);
    m_myResultFlag = sprite(flagPicture(me->m_country).c_str(), m_myResultBox, 111, 160);
    m_myResultFlag->setScale(0.9f);
    m_myResultName = nameLabel(text("playerme"), m_myResultBox, 111, 108, 210);
    // Both score labels sit on the same spot in different fonts. showOnlineResult() makes one of
    // them visible and hides the other.
    m_p1ResultScoreA = bmLabel("fonts/num3.fnt", "0", m_myResultBox, 111, 66);
    m_p1ResultScoreB = bmLabel("fonts/num2.fnt", "0", m_myResultBox, 111, 66);

    m_oppResultBox = tiled({"game/result_bg_1.webp", "game/result_bg_2.webp"}, panel, 420, 250);
    m_oppResultNation = sprite("game/result_win_nation.webp", m_oppResultBox, 111, 160);
    m_oppResultFlag = sprite(flagPicture(opp->m_country).c_str(), m_oppResultBox, 111, 160);
    m_oppResultFlag->setScale(0.9f);
    // The name is capped here as well, so the panel doesn't depend on buildOnlineHud() having
    // shortened it first.
    m_oppResultName =
        nameLabel(PeerText::cap(opp->m_name, PeerText::kMaxNameBytes), m_oppResultBox, 111, 108, 235);
    m_p2ResultScoreA = bmLabel("fonts/num3.fnt", "0", m_oppResultBox, 111, 66);
    m_p2ResultScoreB = bmLabel("fonts/num2.fnt", "0", m_oppResultBox, 111, 66);

    m_onlineResultIcon = sprite("game/result_icon.webp", panel, 89, 291);
    m_onlineMenuBtn = TouchSprite::create("game/result_btn_0.webp", "game/result_btn_push_0.webp", nullptr,
                                          this, &PlayScene::OnClick_multiresult_menu);
    m_onlineMenuBtn->setPosition(195, 279);
    m_onlineMenuBtn->setName("onlineMenuBtn");
    m_onlineResultLayer->addChild(m_onlineMenuBtn);
    m_onlineRetryBtn = TouchSprite::create("game/result_btn_1.webp", "game/result_btn_push_1.webp", nullptr,
                                           this, &PlayScene::OnClick_multiresult_retry);
    m_onlineRetryBtn->setPosition(530, 279);
    m_onlineRetryBtn->setName("onlineRetryBtn");
    m_onlineResultLayer->addChild(m_onlineRetryBtn);
    // Height 0 lets the text wrap at 600 and take as many lines as it needs. It stays hidden until
    // showOnlineResult() finds a game lost by going to the background.
    m_onlineLostReason = Label::createWithSystemFont(text("onlinelostbackground"), "", 26, Size(600, 0),
                                                     TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (m_onlineLostReason) {
        m_onlineLostReason->setPosition(360, 375);
        m_onlineLostReason->setVisible(false);
        m_onlineResultLayer->addChild(m_onlineLostReason);
    }
}

// ---------------------------------------------------------------------------------------------
// Display

void PlayScene::refreshOnlineTime(float remainSeconds) {
    // Ending a game stops both clocks by setting them back to no time used, which would read
    // as the whole 180 s again under the result: the clock keeps showing where the game ended
    // until the next game starts.
    if (m_gameData && m_gameData->m_matchOver) return;
    // Works in whole hundredths, cut and not rounded, with negative time shown as zero. For
    // example 12.345 s becomes 1234, shown as "12" and ":34"; 5.07 s keeps its leading zero
    // through %02.
    const int64_t centis = std::max<int64_t>(0, static_cast<int64_t>(remainSeconds * 100.0f));
    if (m_timeSecLabel) m_timeSecLabel->setString(format("%lld", static_cast<long long>(centis / 100)));
    if (m_timeCentiLabel)
        m_timeCentiLabel->setString(format(":%02lld", static_cast<long long>(centis % 100)));
}

void PlayScene::refreshOnlineHud() {
    // At least 1, so an empty stage can't cause a division by zero or an upside-down clamp range.
    // The text below uses the real count instead.
    const int cards = std::max(1, m_solver->stageData().cardCount);
    const auto fill = [&](Sprite* gauge, int64_t score) {
        if (!gauge) return;
        Rect r = gauge->getTextureRect();
        // The score is clamped to the card count, so the bar can't grow past its frame. With 72
        // cards, a score of 54 gives 216 * 54 / 72 = 162.
        r.size.width = kGaugeWidth * static_cast<float>(std::clamp<int64_t>(score, 0, cards)) /
                       static_cast<float>(cards);
        gauge->setTextureRect(r);
    };
    fill(m_myGaugeFill, m_solver->m_pairScore[0]);
    fill(m_oppGaugeFill, m_solver->m_pairScore[1]);
    const int total = m_solver->stageData().cardCount;
    if (m_p1ScoreLabel)
        m_p1ScoreLabel->setString(format("%lld/%d", static_cast<long long>(m_solver->m_pairScore[0]), total));
    if (m_p2ScoreLabel)
        m_p2ScoreLabel->setString(format("%lld/%d", static_cast<long long>(m_solver->m_pairScore[1]), total));
}

void PlayScene::showOnlineStartEffect() {
    m_matchIntroLayer->setVisible(true);
    // After an earlier intro the flags still stand next to the VS picture, so they go back to the
    // edges before the slide starts.
    if (m_introMyFlag) m_introMyFlag->setPositionX(0);
    if (m_introOppFlag) m_introOppFlag->setPositionX(720);
    // The timer counts from 0 to 100 over the intro time, calling onlineIntroStep() on the way and
    // onlineIntroEnd() at the end. Without a timer the intro is skipped, so the game still moves
    // on through showStartEffectEnd().
    if (m_progressTimer)
        m_progressTimer->addProgressTimer(kIntroSeconds, 0, 100, m_matchIntroLayer, this,
                                          &PlayScene::onlineIntroEnd, this, &PlayScene::onlineIntroStep);
    else
        showStartEffectEnd(nullptr);
}

// Places both flags for a progress of 0 to 100; a missing value counts as 100, the final position.
// At 50 they stand at 100 and 620, at 100 at 200 and 520, equally far from the VS picture at 360.
void PlayScene::onlineIntroStep(Node*, int64_t* value) {
    // The two flags slide in from the edges towards the VS picture.
    const float p = static_cast<float>(value ? *value : 100) / 100.0f;
    if (m_introMyFlag) m_introMyFlag->setPositionX(200.0f * p);
    if (m_introOppFlag) m_introOppFlag->setPositionX(720.0f - 200.0f * p);
}

// Runs the step once more with the last value, so the flags are placed for it before the intro
// hands over.
void PlayScene::onlineIntroEnd(Node* node, int64_t* value) {
    onlineIntroStep(node, value);
    showStartEffectEnd(nullptr);
}

void PlayScene::showOnlineResult(int kind) {
    // Kind 0 means this player won and any other value a loss, the coding processOnlineResult()
    // uses for its effect. Everything that depends on the outcome is set in both directions below,
    // because the panel is reused after a rematch.
    const bool won = kind == 0;
    m_resultLayer->setVisible(true);
    for (Layer* l : {m_stageResultLayer, m_arcadeResultLayer, m_p2pResultLayer})
        l->setVisible(false);
    m_onlineResultLayer->setVisible(true);
    m_onlineResultPanel->setTileIndex(won ? 0 : 1);
    const int cards = m_solver->stageData().cardCount;
    const std::string mine = format("%lld/%d", static_cast<long long>(m_solver->m_pairScore[0]), cards);
    const std::string theirs = format("%lld/%d", static_cast<long long>(m_solver->m_pairScore[1]), cards);
    // The winner's box shows the A label, the loser's the B label.
    m_p1ResultScoreA->setString(mine);
    m_p1ResultScoreB->setString(mine);
    m_p2ResultScoreA->setString(theirs);
    m_p2ResultScoreB->setString(theirs);
    m_p1ResultScoreA->setVisible(won);
    m_p1ResultScoreB->setVisible(!won);
    m_p2ResultScoreA->setVisible(!won);
    m_p2ResultScoreB->setVisible(won);
    m_myResultBox->setTileIndex(won ? 0 : 1);
    m_oppResultBox->setTileIndex(won ? 1 : 0);
    if (m_myResultName) m_myResultName->setColor(won ? kWinnerColour : kNameColour);
    if (m_oppResultName) m_oppResultName->setColor(won ? kNameColour : kWinnerColour);
    m_onlineResultIcon->setPosition(won ? Vec2(89, 291) : Vec2(328, 291));
    // The match flow decides whether a rematch can still be asked for. Without a match, the button
    // shows while neither side has left.
    m_onlineRetryBtn->setVisible(m_match ? m_match->canRematch() : !m_localLeft && !m_oppLeft);
    // Explains a loss caused by onlineAppPause(). A win hides it even if the flag is set.
    if (m_onlineLostReason) m_onlineLostReason->setVisible(!won && m_lostInBackground);
}

// ---------------------------------------------------------------------------------------------
// Flow

void PlayScene::onlineStateInit() {
    hideAllEffectLayers();
    m_loadingLayer->setVisible(true);
    // The timer is set before startGame(), so if the match flow begins the game within that call,
    // beginGame() finds the timer and can cancel it.
    scheduleOnce(&PlayScene::hideOppWaitEffect, kWaitOverlaySeconds);
    ensureMatch().startGame(appClockMs());
    syncMatchFlags();
}

// Tells the match flow that play is about to start and returns its answer. The flags are copied
// even when the answer is no.
bool PlayScene::onlineMayStart() {
    const bool ok = ensureMatch().playStarted();
    syncMatchFlags();
    return ok;
}

void PlayScene::onlineUpdate(float) {
    if (!m_match) return;
    m_match->update(appClockMs());
    syncMatchFlags();
}

void PlayScene::onlineClockWork(float dt) {
    PlayerGameInfo* me = m_gameData->player(0);
    PlayerGameInfo* opp = m_gameData->player(1);
    // Both clocks stand still unless the solver is running and accepts input, so time spent in
    // effects isn't charged. Each seat passes its own id, which changes between games when the
    // seats swap.
    if (m_solver->m_running && m_solver->m_inputOn) {
        me->checkGameTime(me->m_playerId, dt);
        opp->checkGameTime(opp->m_playerId, dt);
    }
    checkTimer();
    // Just this device's own clock is judged here; the opponent's running out has no effect at
    // this point. The state check keeps a clock at zero from being reported outside play.
    if (me->getRemainTime(me->m_playerId) > 0 || getState() != STATE_PLAY || !m_match) return;
    // The low-time warning is taken down before clockOut(), so it doesn't go on blinking while the
    // match flow ends the game.
    m_timeWarnOn = false;
    unschedule(&PlayScene::timeWarnTimer);
    if (m_warningSprite) m_warningSprite->setVisible(false);
    m_match->clockOut();
    syncMatchFlags();
}

void PlayScene::checkMultiEvent(bool, int score, const std::string&) {
    if (m_gamemode != MODE_ONLINE || !m_match) return;
    // Passes the new score to the match flow, then takes over its report count, so the screen
    // doesn't count reports itself. The other modes leave above.
    m_match->pairMatched(score);
    m_reportCount = m_match->reportCount();
    refreshOnlineHud();
}

void PlayScene::onlineGameEnd(bool) {
    // The solver only ends an online game when the board is cleared.
    if (!m_match) return;
    m_match->boardCleared();
    syncMatchFlags();
}

// Rebuilds the board from m_kindList, which must be filled beforehand and must survive
// resetBoard(), since it is read after it.
void PlayScene::initMultiBoard() {
    resetBoard();
    m_solver->setBoard(m_kindList);
    player_data_refresh();
}

void PlayScene::processOnlineResult() {
    // The outcome was fixed by gameEnded(). The result is recorded before sendMyWinLose(), so the
    // totals already include this game when that call is made.
    const bool won = m_gameData->m_matchWon;
    showEffectLayer(EFFECT_ONLINE, won ? 0 : 1);
    recordOnlineResult(won);
    if (AppManager* app = AppManager::sharedAppManager()) app->sendMyWinLose();
}

// Adds one game to the totals in three places: the save data, the app's own player info and the
// seat shown in this match. They must move together. Nothing guards against a second call, so call
// it once per finished game. Without an app or save data nothing is counted.
void PlayScene::recordOnlineResult(bool won) {
    AppManager* app = AppManager::sharedAppManager();
    SaveData* save = saveData();
    if (!app || !save) return;
    recordStats(won);
    PlayerGameInfo* seat = m_gameData->player(0);
    if (won) {
        save->setWin(save->getWin() + 1);
        if (app->m_myInfo) app->m_myInfo->m_wins += 1;
        seat->m_wins += 1;
    } else {
        save->setLose(save->getLose() + 1);
        if (app->m_myInfo) app->m_myInfo->m_losses += 1;
        seat->m_losses += 1;
    }
    // Saved after all the counters have changed. The leaderboard and achievement calls below also
    // depend on this order, as they read the new win totals.
    app->saveSaveData();
    app->setMyWinLose();
    if (won) {
        sendLeaderBoardScore_MultiWin();
        sendMultiAchievement();
    }
    app->playSoundEffect(won ? "MULTI_WIN" : "MULTI_LOSE");
}

void PlayScene::sendLeaderBoardScore_MultiWin() {
    SaveData* save = saveData();
    if (!save) return;
    Json::Value command(Json::objectValue);
    command["cmd"] = "changeleaderboard_multiwin";
    // The total number of wins, not the one just gained, so recordOnlineResult() must raise the
    // count first.
    command["value"] = save->getWin();
    AppManager::sendGameCommand(command);
}

void PlayScene::sendMultiAchievement() {
    AppManager* app = AppManager::sharedAppManager();
    if (!app || !app->m_myInfo) return;
    // Read from the app's player info, unlike the leaderboard value, which comes from the save
    // data.
    const int32_t wins = app->m_myInfo->m_wins;
    const auto unlock = [&](const char* id) {
        Json::Value command(Json::objectValue);
        command["cmd"] = "unlockachivement";
        command["value"] = id;
        command["subvalue"] = wins;
        AppManager::sendGameCommand(command);
    };
    // Sent again on later wins as well: the 10th win sends the first id, the 11th sends it again,
    // and from the 100th on both go out, each with the current total.
    if (wins > 9) unlock("achievement_win_10");
    if (wins > 99) unlock("achievement_win_100");
}

void PlayScene::onlineResetGame() {
    // A game has been played: the seats swap ids, so the other side takes the first seat.
    if (m_gameData->m_matchEnded) {
        PlayerGameInfo* me = m_gameData->player(0);
        PlayerGameInfo* opp = m_gameData->player(1);
        // The opponent's id is derived from the new own id, so the two can't end up equal. With
        // ids 0 and 1, this side becomes 1 and the other 1 - 1 = 0. m_isSecond follows the id, so
        // id 1 is the second seat.
        me->m_playerId = 1 - me->m_playerId;
        opp->m_playerId = 1 - me->m_playerId;
        me->m_isSecond = me->m_playerId;
        opp->m_isSecond = opp->m_playerId;
    }
    m_gameData->m_turn = 0;
    m_resultLayer->setVisible(false);
    m_solver->m_pairScore[0] = m_solver->m_pairScore[1] = 0;
    zeroOnlineCounters();
    // Comes after the ids, scores and counters are reset, so the init state starts from the values
    // of the new game.
    setState(STATE_INIT, true);
    player_data_refresh();
}

// Uses ensureMatch() where most handlers test the pointer, so a match is created if there is none
// yet.
void PlayScene::onlineGiveUpFromPause() {
    ensureMatch().giveUp();
    syncMatchFlags();
}

void PlayScene::onlineAppPause() {
    // Going to the background gives a started game up; an online game is never paused this way.
    if (!m_match || !m_match->matchStarted()) return;
    m_match->giveUp();
    // Remembered for showOnlineResult(), which then shows the reason under the lost game.
    m_lostInBackground = true;
    syncMatchFlags();
}

// Sends the leave request to the game service and nothing more: the match object and the screen
// stay as they are. Leaving the screen is a separate step, onlineLeaveToTitle().
void PlayScene::onlineLeave() {
    Json::Value command(Json::objectValue);
    command["cmd"] = "leavematch";
    AppManager::sendGameCommand(command);
}

void PlayScene::onlineDestroy() {
    // Leaving a started game by any path counts as a loss.
    if (!m_match || !m_match->matchStarted()) return;
    // Adds the loss directly, without the statistics and sound of recordOnlineResult(), since no
    // result is shown on this path. matchStarted() alone decides whether it is counted.
    AppManager* app = AppManager::sharedAppManager();
    SaveData* save = saveData();
    if (!app || !save) return;
    save->setLose(save->getLose() + 1);
    if (app->m_myInfo) app->m_myInfo->m_losses += 1;
    m_gameData->player(0)->m_losses += 1;
    app->saveSaveData();
    app->setMyWinLose();
}

void PlayScene::onlineLeaveToTitle(float fadeSeconds) {
    // Several routes lead here: the back key, the popups, the menu button and the match flow.
    // Touches are switched off first, and m_leaving lets the exit start just once, with the fade
    // of the first caller.
    setTouchInputEnabled(false);
    if (m_leaving) return;
    m_leaving = true;
    m_solver->stopGame();
    PlayExits::go(PlayExits::Target::Title, fadeSeconds);
}

void PlayScene::onlineBackKey() {
    // During play the key asks before giving up; once the game is done it leaves at once. In the
    // other states it does nothing.
    const int state = getState();
    if (state == STATE_PLAY) {
        PopLayer* pop = PopLayer::create();
        if (!pop) return;
        pop->hide_Back_Btn();
        pop->setMessage(text("gamegiveup"));
        const Size size = pop->getPopSize();
        pop->addYesBtn("common/yes.webp", size.width * 0.75f, 75, this, &PlayScene::onOnlineGiveUpYes);
        // The no button targets the popup itself, so it closes without touching the game, which
        // goes on meanwhile.
        pop->addNoBtn("common/no.webp", size.width * 0.25f, 75, pop, &PopLayer::OnClick_Hide_End);
        addLayer(pop, true, 200);
    } else if (state == STATE_DONE) {
        onlineLeaveToTitle(0.5f);
    }
}

void PlayScene::onOnlineGiveUpYes() {
    // The room is left before the screen change begins, so the request goes out while this scene
    // is still active.
    onlineLeave();
    onlineLeaveToTitle(1.0f);
}

bool PlayScene::OnClick_multiresult_menu(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    // Refused once onlineLeaveToTitle() has switched touches off, so a second tap during the fade
    // does nothing. Earlier phases return true to keep the touch; the button acts on release, and
    // a release outside it cancels.
    if (!isTouchInputEnabled()) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    onlineLeaveToTitle(0.5f);
    return true;
}

bool PlayScene::OnClick_multiresult_retry(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || !m_match) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    // Registers this player's wish with the match flow, which decides when a new game starts. The
    // flags are copied at once, so m_myRetry is up to date without waiting for the next update.
    m_match->askRematch();
    syncMatchFlags();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Popups

void PlayScene::showOnlinePopup(const char* key, bool yesNo) {
    PopLayer* pop = PopLayer::create();
    if (!pop) return;
    pop->hide_Back_Btn();
    pop->setMessage(text(key));
    const Size size = pop->getPopSize();
    // The two-button form asks whether to keep trying after a lost link; the one-button form just
    // wants a confirmation. The key serves both as the text key and as the popup's node name.
    if (yesNo) {
        pop->addYesBtn("common/yes.webp", size.width * 0.75f, 75, this, &PlayScene::onPingErrorYes);
        pop->addNoBtn("common/no.webp", size.width * 0.25f, 75, this, &PlayScene::onPingErrorNo);
    } else {
        pop->addOkBtn("common/ok.webp", size.width / 2, 75, this, &PlayScene::onRoomNoticeOk);
    }
    pop->setName(key);
    addLayer(pop, true, 200);
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("POP_WARN");
}

// Shared by the popups for an opponent who is out and for a closed room. What follows is left to
// the match flow.
void PlayScene::onRoomNoticeOk() {
    if (m_match) m_match->closeRoomNotice();
}

void PlayScene::onPingErrorYes() {
    // The current time goes along, so the new check starts from now and not from when the link was
    // lost.
    if (m_match) m_match->restartLinkCheck(appClockMs());
}

void PlayScene::onPingErrorNo() {
    onlineLeaveToTitle(1.0f);
}

void PlayScene::onOnlineErrorOk() {
    // Once the game has ended, an error popup just closes, and the player keeps the result. In any
    // other state OK leaves for the title.
    const int state = getState();
    if (state == STATE_MULTI_END || state == STATE_MULTI_RESULT || state == STATE_DONE) return;
    onlineLeaveToTitle(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Game-service events

void PlayScene::onMessage(const std::string& message) {
    // The solver must exist because ensureMatch() reads the stage data from it. A message may come
    // before onlineStateInit() has run; the match is then created here, so the message isn't
    // dropped.
    if (m_gamemode != MODE_ONLINE || !m_solver) return;
    ensureMatch().onMessage(message, appClockMs());
    syncMatchFlags();
}

void PlayScene::onSetData(const std::string& message) {
    // Same conditions as onMessage(), but the match flow takes this data without a time.
    if (m_gamemode != MODE_ONLINE || !m_solver) return;
    ensureMatch().onSetData(message);
    syncMatchFlags();
}

void PlayScene::onInvited() {
    // An invitation during play waits for the service overlay; the match goes on.
}

void PlayScene::onError(const std::string& message) {
    if (m_gamemode != MODE_ONLINE) return;
    PopLayer* pop = PopLayer::create();
    if (!pop) return;
    pop->hide_Back_Btn();
    // The service's text is shown as it is, never formatted or looked up.
    pop->setMessage(text("playgameerror") + "\n[" + PeerText::cap(message, PeerText::kMaxTextBytes) + "]");
    // OK goes through onOnlineErrorOk(), which leaves for the title unless the game has already
    // ended.
    pop->addOkBtn("common/ok.webp", pop->getPopSize().width / 2, 75, this, &PlayScene::onOnlineErrorOk);
    pop->setName("playgameerror");
    addLayer(pop, true, 200);
}
