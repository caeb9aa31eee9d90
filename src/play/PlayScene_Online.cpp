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
#include "engine/render/FontSelector.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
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
#include <cmath>

using namespace engine;
using namespace playnodes;

namespace {

constexpr Color3B kNameColour(99, 122, 132);
constexpr Color3B kWinnerColour(204, 102, 0);
// The versus screen: this side warm orange, the other side slate, split on a slant.
constexpr Color3B kMyBandColour(238, 130, 28);
constexpr Color3B kOppBandColour(62, 112, 138);
constexpr Color3B kIntroNameColour(255, 250, 236);
constexpr Color3B kIntroShadowColour(74, 40, 20);
constexpr Color3B kNoteColour(107, 63, 36); // the popups' cocoa
constexpr float kBandSlant = -12.0f;
constexpr float kIntroFlagScale = 2.4f;
constexpr float kIntroVsScale = 1.7f;
const Vec2 kIntroMyFlagAt(215, 860);
const Vec2 kIntroOppFlagAt(505, 420);
constexpr float kIntroSlide = 480.0f; // how far off the final place each flag starts
constexpr float kGaugeWidth = 216.0f;
constexpr float kIntroSeconds = 1.5f;
constexpr float kWaitOverlaySeconds = 5.0f;

int64_t appClockMs() {
    AppManager* app = AppManager::sharedAppManager();
    return app ? app->m_svrTimeMs : 0;
}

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
    const std::string path = "country/" + code + ".webp";
    if (code != "none" && FileUtils::getInstance()->isFileExist(path)) return path;
    return "country/none.webp";
}

// Lettering in the popups' heavy face, so names and outcomes read like the rest of the kit.
Label* heavyLabel(const std::string& s, float size, const Size& box) {
    return Label::createWithSystemFont(s, FontSelector::kHeaviestSans, size, box, TextHAlignment::CENTER,
                                       TextVAlignment::CENTER);
}

// A one-line label no wider than `width`: a long name is drawn smaller rather than cut.
void fitWidth(Label* l, float width, float scale = 1.0f) {
    const float w = l->getContentSize().width * scale;
    l->setScale(w > width && w > 0 ? scale * width / w : scale);
}

// A dark copy a few pixels down and right, behind the label, so light lettering reads on any
// picture; it follows the label's text through setShadowedString.
constexpr const char* kShadowName = "shadow";
void addShadow(Label* l, const Color3B& colour) {
    Label* shadow = heavyLabel(l->getString(), l->getSystemFontSize(), l->getDimensions());
    if (!shadow) return;
    shadow->setLanguage(l->getLanguage());
    shadow->setName(kShadowName);
    shadow->setColor(colour);
    shadow->setAnchorPoint(Vec2(0, 0));
    shadow->setPosition(3, -3);
    l->addChild(shadow, -1);
}
void setShadowedString(Label* l, const std::string& s) {
    l->setString(s);
    if (auto* shadow = dynamic_cast<Label*>(l->getChildByName(kShadowName))) shadow->setString(s);
}

// A player's name: one in Latin letters only is set in the Latin face's own heavy weight, which
// the faces of some scripts (Thai) lack for their Latin letters.
Label* nameText(const std::string& s, float size) {
    Label* l = heavyLabel(s, size, Size());
    if (l && std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        l->setLanguage("en");
    return l;
}

Label* nameLabel(const std::string& s, Node* parent, float x, float y, float width) {
    Label* l = nameText(s, 28);
    if (!l) return nullptr;
    fitWidth(l, width);
    l->setColor(kNameColour);
    l->setPosition(x, y);
    parent->addChild(l);
    return l;
}

// A large name in cream with a dark shadow, over or under its flag. The flag is drawn enlarged;
// the name undoes that scale so its letters stay sharp.
void introName(const std::string& s, Sprite* flag, bool above) {
    if (!flag) return;
    Label* l = nameText(s, 50);
    if (!l) return;
    const Size size = flag->getContentSize();
    const float unscale = 1.0f / kIntroFlagScale;
    const float gap = 14.0f * unscale;
    l->setColor(kIntroNameColour);
    addShadow(l, kIntroShadowColour);
    fitWidth(l, 420 * unscale, unscale);
    l->setAnchorPoint(Vec2(0.5f, above ? 0.0f : 1.0f));
    l->setPosition(size.width / 2, above ? size.height + gap : -gap);
    flag->addChild(l, 1);
}

// An untextured band of the versus screen, wide enough to cover the screen when slanted.
Sprite* introBand(Node* parent, const Color3B& colour, float y) {
    Sprite* band = Sprite::create();
    if (!band) return nullptr;
    band->setTextureRect(Rect(0, 0, 1800, 1400));
    band->setColor(colour);
    band->setRotation(kBandSlant);
    band->setAnchorPoint(Vec2(0.5f, y > 640 ? 0.0f : 1.0f));
    band->setPosition(360, y);
    parent->addChild(band, 1);
    return band;
}

} // namespace

// What the match flow asks of this screen.
class PlayOnlineLink : public OnlineMatch::Screen {
public:
    explicit PlayOnlineLink(PlayScene& scene) : s(scene) {}

    void sendMatchMessage(const Json::Value& message) override { AppManager::sendMatchMessage(message); }
    void leaveRoom() override { s.onlineLeave(); }
    std::vector<int32_t> dealBoard() override {
        s.resetBoard();
        const std::vector<int> dealt = s.m_solver->dealKinds();
        s.m_solver->setBoard(dealt);
        s.m_kindList = dealt;
        s.player_data_refresh();
        return {dealt.begin(), dealt.end()};
    }
    bool buildBoard(const std::vector<int32_t>& kinds) override {
        s.m_kindList.assign(kinds.begin(), kinds.end());
        s.initMultiBoard();
        return !s.m_solver->cards().empty();
    }
    void beginGame() override {
        s.unschedule(&PlayScene::hideOppWaitEffect);
        s.m_reportCount = 0;
        s.m_lastReport = 0;
        s.setState(PlayScene::STATE_OPP_READY, true);
        s.player_data_refresh();
    }
    void stopSolver() override { s.m_solver->stopGame(); }
    void gameEnded(bool won) override {
        s.m_gameData->m_matchWon = won;
        s.m_gameData->gameEnd();
        s.m_gameData->m_matchWon = won;
        s.setState(PlayScene::STATE_MULTI_END, true);
        s.player_data_refresh();
    }
    void opponentLeftWin() override {
        s.unschedule(&PlayScene::changeGameSt);
        s.setState(PlayScene::STATE_DONE, false);
        s.m_gameData->m_matchWon = true;
        s.recordOnlineResult(true);
        s.showEffectLayer(PlayScene::EFFECT_ONLINE, 0);
    }
    void opponentScored(int32_t cards) override {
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
        s.m_pingLevel = level;
        if (s.m_pingIcon) s.m_pingIcon->setTileIndex(level);
    }
    void notice(OnlineMatch::Notice n) override {
        switch (n) {
        case OnlineMatch::Notice::OppOut:
            // Once the game has ended the result says so itself; before, a popup leads away.
            if (s.m_match && s.m_match->phase() == OnlineMatch::Phase::Ending) {
                s.showOpponentLeftNote();
                s.m_match->closeRoomNotice();
            } else {
                s.showOnlinePopup("oppout", false);
            }
            break;
        case OnlineMatch::Notice::RoomClosedPopup:
            s.showOnlinePopup("roomdisconnected", false);
            break;
        case OnlineMatch::Notice::LinkLost:
            s.showOnlinePopup("pingerror", true);
            break;
        case OnlineMatch::Notice::RoomClosedToast:
            HostOps::makeToast(text("roomdisconnected"));
            break;
        case OnlineMatch::Notice::WaitForOther:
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

void PlayScene::syncMatchFlags() {
    if (!m_match) return;
    m_gameData->m_myRetry = m_match->myRetry();
    m_gameData->m_oppRetry = m_match->oppRetry();
    m_localLeft = m_match->localLeft();
    m_oppLeft = m_match->oppLeft();
    m_pingLevel = m_match->pingLevel();
    if (m_match->phase() == OnlineMatch::Phase::Ending) {
        m_gameData->m_matchOver = m_match->matchOver();
        m_gameData->m_matchStarted = m_match->matchStarted();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void PlayScene::buildOnlineHud() {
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
    m_myNameLabel = nameLabel(text("playerme"), m_myNameBg, 68, 28, 112);

    m_oppNationFrame = sprite("game/multi_nation.webp", m_topBase, 650, 141);
    m_oppNameBg = sprite("game/multi_bg1.webp", m_topBase, 525, 134);
    m_oppFlag = sprite(oppFlag.c_str(), m_oppNationFrame, 56, 48);
    m_oppFlag->setScale(0.9f);
    m_oppNameLabel = nameLabel(opp->m_name, m_oppNameBg, 78, 28, 136);
    buildOnlineIntro(myFlag, oppFlag, text("playerme"), opp->m_name);

    m_timeBg = sprite("game/multi_time_bg.webp", m_topBase, 360, 170);
    buildWarningSprite();
    m_timeSecLabel = bmLabel("fonts/num6.fnt", "0", m_timeBg, 82, 41, Vec2(1, 0.5f));
    m_timeCentiLabel = bmLabel("fonts/num6.fnt", ":0", m_timeBg, 82, 41, Vec2(0, 0.5f));
    if (m_timeSecLabel) m_timeSecLabel->setScaleX(0.75f);
    if (m_timeCentiLabel) m_timeCentiLabel->setScaleX(0.75f);

    m_myGauge = sprite("game/multi_guage1.webp", m_topBase, 160, 85);
    m_myGaugeFill = sprite("game/multi_guage0.webp", m_myGauge, 21, 20);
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
    m_pingIcon->setTileIndex(m_pingLevel);
    if (m_oppNameLabel) m_oppNameLabel->setString(opp->m_name);
    schedule(&PlayScene::onlineUpdate, 1.0f / 60.0f);
}

void PlayScene::buildOnlineIntro(const std::string& myFlag, const std::string& oppFlag,
                                 const std::string& myName, const std::string& oppName) {
    // The board's picture under two slanted bands in the sides' colours, a white seam between.
    sprite("game/bg.webp", m_matchIntroLayer, 360, 640, 0);
    m_introMyBand = introBand(m_matchIntroLayer, kMyBandColour, 646);
    m_introOppBand = introBand(m_matchIntroLayer, kOppBandColour, 634);
    if (m_introMyBand) m_introMyBand->setOpacity(228);
    if (m_introOppBand) m_introOppBand->setOpacity(228);
    if (Sprite* seam = Sprite::create()) {
        seam->setTextureRect(Rect(0, 0, 1800, 12));
        seam->setRotation(kBandSlant);
        seam->setPosition(360, 640);
        m_matchIntroLayer->addChild(seam, 2);
    }
    m_introMyFlag = sprite(myFlag.c_str(), m_matchIntroLayer, kIntroMyFlagAt.x, kIntroMyFlagAt.y, 20);
    m_introMyFlag->setScale(kIntroFlagScale);
    introName(myName, m_introMyFlag, true);
    m_introOppFlag = sprite(oppFlag.c_str(), m_matchIntroLayer, kIntroOppFlagAt.x, kIntroOppFlagAt.y, 20);
    m_introOppFlag->setScale(kIntroFlagScale);
    introName(oppName, m_introOppFlag, false);
    m_introVs = sprite("game/vs.webp", m_matchIntroLayer, 360, 640, 30);
    m_introVs->setScale(kIntroVsScale);
}

void PlayScene::buildOnlineResult() {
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
    m_myResultName = nameLabel(text("playerme"), m_myResultBox, 111, 108, 190);
    m_p1ResultScoreA = bmLabel("fonts/num3.fnt", "0", m_myResultBox, 111, 66);
    m_p1ResultScoreB = bmLabel("fonts/num2.fnt", "0", m_myResultBox, 111, 66);

    m_oppResultBox = tiled({"game/result_bg_1.webp", "game/result_bg_2.webp"}, panel, 420, 250);
    m_oppResultNation = sprite("game/result_win_nation.webp", m_oppResultBox, 111, 160);
    m_oppResultFlag = sprite(flagPicture(opp->m_country).c_str(), m_oppResultBox, 111, 160);
    m_oppResultFlag->setScale(0.9f);
    m_oppResultName =
        nameLabel(PeerText::cap(opp->m_name, PeerText::kMaxNameBytes), m_oppResultBox, 111, 108, 190);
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
    // Why the game ended, when the player did not see it, or that the opponent left: on a small
    // panel of the popups' kind under the buttons.
    m_onlineNotePlate = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    if (m_onlineNotePlate) {
        m_onlineNotePlate->setContentSize(Size(620, 132));
        m_onlineNotePlate->setPosition(360, 150);
        m_onlineNotePlate->setVisible(false);
        m_onlineResultLayer->addChild(m_onlineNotePlate, 4);
    }
    const auto note = [this](const char* key) -> Label* {
        Label* l = heavyLabel(text(key), 28, Size(560, 0));
        if (!l) return nullptr;
        l->setColor(kNoteColour);
        l->setPosition(310, 58); // centred in the white under the title band
        l->setVisible(false);
        (m_onlineNotePlate ? m_onlineNotePlate : static_cast<Node*>(m_onlineResultLayer))->addChild(l);
        return l;
    };
    m_onlineLostReason = note("onlinelostbackground");
    m_onlineOppLeftNote = note("oppout");
    // Between the HUD and the panel's top edge.
    m_onlineOutcome = heavyLabel(" ", 54, Size(660, 0));
    if (m_onlineOutcome) {
        addShadow(m_onlineOutcome, kIntroShadowColour);
        m_onlineOutcome->setPosition(360, 938);
        m_onlineResultLayer->addChild(m_onlineOutcome, 5);
    }
}

// ---------------------------------------------------------------------------------------------
// Display

void PlayScene::refreshOnlineTime(float remainSeconds) {
    // Ending a game stops both clocks by setting them back to no time used, which would read
    // as the whole 180 s again under the result: the clock keeps showing where the game ended
    // until the next game starts.
    if (m_gameData && m_gameData->m_matchOver) return;
    // Whole seconds, rounded up: the clock reads 0:00 only when the time is out.
    const int64_t seconds = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(remainSeconds)));
    if (m_timeSecLabel) m_timeSecLabel->setString(format("%lld", static_cast<long long>(seconds / 60)));
    if (m_timeCentiLabel)
        m_timeCentiLabel->setString(format(":%02lld", static_cast<long long>(seconds % 60)));
}

void PlayScene::refreshOnlineHud() {
    const int cards = std::max(1, m_solver->stageData().cardCount);
    const auto fill = [&](Sprite* gauge, int64_t score) {
        if (!gauge) return;
        Rect r = gauge->getTextureRect();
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
    onlineIntroStep(nullptr, nullptr);
    if (m_progressTimer)
        m_progressTimer->addProgressTimer(kIntroSeconds, 0, 100, m_matchIntroLayer, this,
                                          &PlayScene::onlineIntroEnd, this, &PlayScene::onlineIntroStep);
    else
        showStartEffectEnd(nullptr);
}

void PlayScene::onlineIntroStep(Node*, int64_t* value) {
    // The two flags slide in from the edges and the VS picture lands between them; without a
    // value the pieces are put where they start.
    const float p = std::clamp(static_cast<float>(value ? *value : 0) / 100.0f, 0.0f, 1.0f);
    const float ease = 1.0f - (1.0f - p) * (1.0f - p);
    if (m_introMyFlag) m_introMyFlag->setPositionX(kIntroMyFlagAt.x - kIntroSlide * (1.0f - ease));
    if (m_introOppFlag) m_introOppFlag->setPositionX(kIntroOppFlagAt.x + kIntroSlide * (1.0f - ease));
    if (m_introVs) m_introVs->setScale(kIntroVsScale * (1.0f + 1.2f * (1.0f - ease)));
}

void PlayScene::onlineIntroEnd(Node* node, int64_t*) {
    int64_t done = 100;
    onlineIntroStep(node, &done);
    showStartEffectEnd(nullptr);
}

void PlayScene::showOnlineResult(int kind) {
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
    m_onlineRetryBtn->setVisible(m_match ? m_match->canRematch() : !m_localLeft && !m_oppLeft);
    if (m_onlineOutcome) {
        setShadowedString(m_onlineOutcome, text(won ? "onlinewon" : "onlinelost"));
        m_onlineOutcome->setColor(won ? Color3B(255, 214, 64) : Color3B(214, 226, 236));
    }
    showOpponentLeftNote();
}

void PlayScene::showOpponentLeftNote() {
    // That the opponent left is said on the result itself; it takes the place of the reason.
    const bool left = m_oppLeft || (m_match && m_match->oppLeft());
    if (m_onlineOppLeftNote) m_onlineOppLeftNote->setVisible(left);
    if (m_onlineLostReason)
        m_onlineLostReason->setVisible(!left && !m_gameData->m_matchWon && m_lostInBackground);
    if (left && m_onlineRetryBtn) m_onlineRetryBtn->setVisible(false);
    if (m_onlineNotePlate)
        m_onlineNotePlate->setVisible((m_onlineOppLeftNote && m_onlineOppLeftNote->isVisible()) ||
                                      (m_onlineLostReason && m_onlineLostReason->isVisible()));
    // With no rematch to offer, the one button left stands in the middle.
    if (m_onlineMenuBtn && m_onlineRetryBtn)
        m_onlineMenuBtn->setPositionX(m_onlineRetryBtn->isVisible() ? 195.0f : 360.0f);
}

// ---------------------------------------------------------------------------------------------
// Flow

void PlayScene::onlineStateInit() {
    hideAllEffectLayers();
    m_loadingLayer->setVisible(true);
    scheduleOnce(&PlayScene::hideOppWaitEffect, kWaitOverlaySeconds);
    ensureMatch().startGame(appClockMs());
    syncMatchFlags();
}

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
    if (m_solver->m_running && m_solver->m_inputOn) {
        me->checkGameTime(me->m_playerId, dt);
        opp->checkGameTime(opp->m_playerId, dt);
    }
    checkTimer();
    if (me->getRemainTime(me->m_playerId) > 0 || getState() != STATE_PLAY || !m_match) return;
    m_timeWarnOn = false;
    unschedule(&PlayScene::timeWarnTimer);
    if (m_warningSprite) m_warningSprite->setVisible(false);
    m_match->clockOut();
    syncMatchFlags();
}

void PlayScene::checkMultiEvent(bool, int score, const std::string&) {
    if (m_gamemode != MODE_ONLINE || !m_match) return;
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

void PlayScene::initMultiBoard() {
    resetBoard();
    m_solver->setBoard(m_kindList);
    player_data_refresh();
}

void PlayScene::processOnlineResult() {
    const bool won = m_gameData->m_matchWon;
    showEffectLayer(EFFECT_ONLINE, won ? 0 : 1);
    recordOnlineResult(won);
    if (AppManager* app = AppManager::sharedAppManager()) app->sendMyWinLose();
}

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
    command["value"] = save->getWin();
    AppManager::sendGameCommand(command);
}

void PlayScene::sendMultiAchievement() {
    AppManager* app = AppManager::sharedAppManager();
    if (!app || !app->m_myInfo) return;
    const int32_t wins = app->m_myInfo->m_wins;
    const auto unlock = [&](const char* id) {
        Json::Value command(Json::objectValue);
        command["cmd"] = "unlockachivement";
        command["value"] = id;
        command["subvalue"] = wins;
        AppManager::sendGameCommand(command);
    };
    if (wins > 9) unlock("achievement_win_10");
    if (wins > 99) unlock("achievement_win_100");
}

void PlayScene::onlineResetGame() {
    // A game has been played: the seats swap ids, so the other side takes the first seat.
    if (m_gameData->m_matchEnded) {
        PlayerGameInfo* me = m_gameData->player(0);
        PlayerGameInfo* opp = m_gameData->player(1);
        me->m_playerId = 1 - me->m_playerId;
        opp->m_playerId = 1 - me->m_playerId;
        me->m_isSecond = me->m_playerId;
        opp->m_isSecond = opp->m_playerId;
    }
    m_gameData->m_turn = 0;
    m_resultLayer->setVisible(false);
    m_solver->m_pairScore[0] = m_solver->m_pairScore[1] = 0;
    zeroOnlineCounters();
    setState(STATE_INIT, true);
    player_data_refresh();
}

void PlayScene::onlineGiveUpFromPause() {
    ensureMatch().giveUp();
    syncMatchFlags();
}

void PlayScene::onlineAppPause() {
    // Going to the background gives a started game up; an online game is never paused this way.
    if (!m_match || !m_match->matchStarted()) return;
    m_match->giveUp();
    m_lostInBackground = true;
    syncMatchFlags();
}

void PlayScene::onlineLeave() {
    Json::Value command(Json::objectValue);
    command["cmd"] = "leavematch";
    AppManager::sendGameCommand(command);
}

void PlayScene::onlineDestroy() {
    // Leaving a started game by any path counts as a loss.
    if (!m_match || !m_match->matchStarted()) return;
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
    setTouchInputEnabled(false);
    if (m_leaving) return;
    m_leaving = true;
    m_solver->stopGame();
    PlayExits::go(PlayExits::Target::Title, fadeSeconds);
}

void PlayScene::onlineBackKey() {
    const int state = getState();
    if (state == STATE_PLAY) {
        PopLayer* pop = PopLayer::create();
        if (!pop) return;
        pop->hide_Back_Btn();
        pop->setMessage(text("gamegiveup"));
        const Size size = pop->getPopSize();
        pop->addYesBtn("common/yes.webp", size.width * 0.75f, 75, this, &PlayScene::onOnlineGiveUpYes);
        pop->addNoBtn("common/no.webp", size.width * 0.25f, 75, pop, &PopLayer::OnClick_Hide_End);
        addLayer(pop, true, 200);
    } else if (state == STATE_DONE) {
        onlineLeaveToTitle(0.5f);
    }
}

void PlayScene::onOnlineGiveUpYes() {
    onlineLeave();
    onlineLeaveToTitle(1.0f);
}

bool PlayScene::OnClick_multiresult_menu(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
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

void PlayScene::onRoomNoticeOk() {
    if (m_match) m_match->closeRoomNotice();
}

void PlayScene::onPingErrorYes() {
    if (m_match) m_match->restartLinkCheck(appClockMs());
}

void PlayScene::onPingErrorNo() {
    onlineLeaveToTitle(1.0f);
}

void PlayScene::onOnlineErrorOk() {
    const int state = getState();
    if (state == STATE_MULTI_END || state == STATE_MULTI_RESULT || state == STATE_DONE) return;
    onlineLeaveToTitle(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Game-service events

void PlayScene::onMessage(const std::string& message) {
    if (m_gamemode != MODE_ONLINE || !m_solver) return;
    ensureMatch().onMessage(message, appClockMs());
    syncMatchFlags();
}

void PlayScene::onSetData(const std::string& message) {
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
    pop->addOkBtn("common/ok.webp", pop->getPopSize().width / 2, 75, this, &PlayScene::onOnlineErrorOk);
    pop->setName("playgameerror");
    addLayer(pop, true, 200);
}
