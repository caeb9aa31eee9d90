#pragma once
// The play screen: one game after another in one mode until the player leaves.
//
// Opening it: set the selections, then show the scene.
//
//   PlayScene::m_gamemode = 0;      // 0 stage, 1 arcade, 2 two players, 3 online
//   PlayScene::m_levelIdx = 0;      // campaign level (always 0)
//   PlayScene::m_stageIdx = 11;     // campaign stage 0-499 (stage mode)
//   AppManager::sharedAppManager()->m_isDealer = true;   // local modes always
//   Director::getInstance()->replaceScene(TransitionFade::create(0.5f, PlayScene::scene()));
//
// Leaving goes through PlayExits (the program registers the title and stage-select screens).
//
// Source files by concern: PlayScene.cpp (life cycle, states, pause, leaving),
// PlayScene_Layout.cpp (every node the screen shows), PlayScene_Hud.cpp (clocks, stars,
// display refresh), PlayScene_Hint.cpp, PlayScene_Arcade.cpp, PlayScene_TwoPlayer.cpp,
// PlayScene_Result.cpp (saved progress, panels, achievements), PlayScene_Input.cpp (touches,
// back key, buttons). The online match fills the hooks marked "online" in PlayScene_Online.cpp.
#include "app/KvPlayGameListener.h"
#include "engine/base/RefPtr.h"
#include "online/OnlineMatch.h"
#include "rules/SolverScene.h"
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Label;
class Layer;
class Node;
class Scene;
class Sprite;
class Touch;
} // namespace engine
class GameData;
class PauseLayer;
class ResumeGame;
class ProgressTimerProc;
class SaveData;
class StageSolver;
class TiledSprite;
class TouchSprite;

class PlayScene : public KvLayer, public SolverScene, public KvPlayGameListener {
public:
    // Game states (m_state of GameData).
    enum {
        STATE_INIT = 0,
        STATE_OPP_READY = 2,
        STATE_READY = 3,
        STATE_START_EFFECT = 4,
        STATE_PLAY = 5,
        STATE_PAUSE = 6,
        STATE_MULTI_END = 8,
        STATE_GAME_END = 9,
        STATE_MULTI_RESULT = 10,
        STATE_GAME_RESULT = 11,
        STATE_DONE = 12,
    };
    enum { MODE_STAGE = 0, MODE_ARCADE = 1, MODE_TWO_PLAYERS = 2, MODE_ONLINE = 3 };
    // Effect types of showEffectLayer.
    enum { EFFECT_GAME = 0, EFFECT_WIN = 1, EFFECT_LOSE = 2, EFFECT_ONLINE = 3 };
    enum { EFFECT_KIND_START = 0, EFFECT_KIND_LEVEL_CLEAR = 1, EFFECT_KIND_TURN_CHANGE = 2 };

    static constexpr int kLastStage = 499;
    static constexpr float kPreviewSeconds = 2.5f;
    static constexpr float kEndDelay = 0.5f;
    static constexpr float kArcadeBonusSeconds = 20.0f;
    static constexpr float kTimeGaugeWidth = 617.0f;
    static constexpr int kFullAdPointLimit = 6;
    static constexpr int kReviewAfterGames = 10;
    // How far left of the design positions the two-player HUD row sits (clear of the pause button).
    static constexpr float kTwoPlayerRowShift = -30.0f;

    // Set by the screen that opens the play screen.
    static int m_gamemode;
    static int m_levelIdx;
    static int m_stageIdx;

    // A scene holding a new play screen, registered with the core as listener and active screen.
    static engine::Scene* scene();
    static PlayScene* create();
    ~PlayScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionFinished() override;
    void onExitTransitionStarted() override;
    void onExit() override;
    void update(float dt) override;
    // Seconds in which update() changes nothing seen: the desktop loop rests that long.
    float updateQuietFor() const;

    // --- SolverScene ------------------------------------------------------------------------
    int gameMode() const override { return m_gamemode; }
    int stageIndex() const override { return m_stageIdx; }
    int getTutorEnd() const override;
    void setTutorEnd(int value) override;
    int cardDesignIndex() const override;
    bool reducedMotion() const override;
    bool cardPatterns() const override;
    std::string photoFace(int kind, bool& repeated) const override;
    void playEffect(const std::string& id) override;
    GameData* gameData() override { return m_gameData; }
    engine::Node* boardLayer() override;
    bool isSceneTouchEnabled() const override { return isTouchInputEnabled(); }

    // --- games (PlayScene.cpp) --------------------------------------------------------------
    void initGame();
    void resetGame();
    void initBoard();
    void makeBattleGame() { initBoard(); }
    void resetBoard();
    // Scales and lifts the board layers so the cards keep their margins from the screen's edges.
    void fitBoard();
    void startGame();
    void stopGame();
    void pauseGame();
    void resumeGame();
    void tick(float dt);
    void checkGameStateChangeTimer(float dt);
    void checkGameSt();
    void changeGameSt(float dt);
    void showStartEffectEnd(engine::Node* effect);
    // The solver ended the game (or the board in arcade mode).
    void checkStageEvent() override;
    void setPaues(bool pause);
    void onPause() override;
    void onResume() override;
    // Closing the window during a game asks as the back key does (pause menu, or the give-up
    // question online); otherwise, or when that question is already up, the program ends.
    bool onCloseRequested() override;
    void setState(int state, bool changed);
    int getState() const;

    // --- effects (PlayScene.cpp) ------------------------------------------------------------
    void showEffectLayer(int type, int kind) override;
    void hideAllEffectLayers();
    void hideEffectLayer(float dt);
    void hideOppWaitEffect(float dt);
    void removeObject(engine::Node* node) override;

    // --- display (PlayScene_Hud.cpp) --------------------------------------------------------
    void checkTimer();
    void player_data_refresh() override;
    void player_CardOpenAni() override;
    void timeWarnTimer(float dt);
    void showLostStar(int index);
    // Stars of a cleared stage for a move count, from the stage record.
    static int starRating(int64_t moves, int star3Moves, int star2Moves);

    // --- hint (PlayScene_Hint.cpp) ----------------------------------------------------------
    bool OnClick_Hint(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);
    void showHintFocus() override;
    void setHintEnable();

    // --- arcade (PlayScene_Arcade.cpp) ------------------------------------------------------
    void showArcadeLevelClear();
    void ArcadeMidClearProcEnd();
    void arcadeNewLevelCardShowEnd(float dt);

    // --- two players (PlayScene_TwoPlayer.cpp) ----------------------------------------------
    void showTurnChange();
    void P2PChangeTurnProcEnd();
    void refreshTurnIndicators();

    // --- continuing an interrupted game (PlayScene_Resume.cpp) ------------------------------
    // The next play screen of the record's mode continues it instead of dealing a new game.
    static void continueGame(const ResumeGame& record);
    static bool hasPendingContinue();
    void turnResolved() override;
    // Writes the game as it stands after its last resolved turn (local modes).
    void keepForResume();
    // The game ended by its rules or was given up: nothing to continue.
    void dropResume();
    // Builds the pending record's board and counters; false when there is none for this mode or
    // it does not fit the board it names (it is then set aside).
    bool restoreResume();

    // Adds the finished game to the player's statistics (PlayScene_Stats.cpp).
    void recordStats(bool won);

    // --- results (PlayScene_Result.cpp) -----------------------------------------------------
    void processLocalResult();
    void showStageResult(bool cleared);
    void showArcadeResult();
    void showP2PResult(bool player1Won);
    void arcadeCountStep(engine::Node* node, int64_t* value);
    void arcadeCountEnd(engine::Node* node, int64_t* value);
    void sendLeaderBoardScore_SingleStar();
    void sendLeaderBoardScore_SingleScore();
    void sendSingleAchievement();
    // Raises the save index and hands the record to the game service.
    void checkReviewRequest();
    void onClick_GameReviewEnd();
    void gomyapp();
    bool OnClick_playerresult_menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase,
                                   int tag, bool inside);
    bool OnClick_playerresult_retry(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase,
                                    int tag, bool inside);
    bool OnClick_playerresult_next(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase,
                                   int tag, bool inside);
    void OnClick_playerresult_next_fullad_timer(float dt);
    void OnClick_playerresult_retry_fullad_timer(float dt);
    void restartFromResult();
    void setResultButtonsEnabled(bool enabled);

    // --- input and leaving (PlayScene_Input.cpp) --------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;
    bool OnClick_Pause(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                       bool inside);
    void OnClick_Stage_End();
    void OnClick_Menu_End();
    void OnClick_Quit_End();
    void OnClick_Pause_GoMenu();
    void OnClick_Pause_GoStage();
    bool isLeaving() const { return m_leaving; }

    // --- KvPlayGameListener: the online match answers these (PlayScene_Online.cpp) ----------
    void onLoginSuccess() override {}
    void onLoginFail() override {}
    void onLogoutSuccess() override {}
    void onLogoutFail() override {}
    void onLoginInvited() override {}
    void onInvited() override;
    void onError(const std::string& text) override;
    void onMessage(const std::string& text) override;
    void onSetData(const std::string& text) override;

    // --- online match (PlayScene_Online.cpp) ------------------------------------------------
    void buildOnlineHud();
    void buildOnlineResult();
    // STATE_INIT online: the dealer deals and sends the board; both show the waiting overlay.
    void onlineStateInit();
    // STATE_MULTI_RESULT: the online result (state is already STATE_DONE).
    void processOnlineResult();
    // The online start animation; it calls showStartEffectEnd when it finishes.
    void showOnlineStartEffect();
    // The online panel (showEffectLayer type 3, kind 0 won, 1 lost).
    void showOnlineResult(int kind);
    // Per-frame clocks of an online game.
    void onlineClockWork(float dt);
    // Remaining time in the online HUD (m_timeSecLabel, m_timeCentiLabel).
    void refreshOnlineTime(float remainSeconds);
    void refreshOnlineHud();
    // The solver ended an online game.
    void onlineGameEnd(bool won);
    void checkMultiEvent(bool flag, int score, const std::string& text) override;
    void onlineBackKey();
    void onlineAppPause();
    void onlineResetGame();
    // The pause menu's confirmed retry gives an online game up.
    void onlineGiveUpFromPause();
    void onlineLeave();
    void onlineDestroy();
    // False once the room went away: the preview's end must not start the stopped game.
    bool onlineMayStart();
    void initMultiBoard();
    bool OnClick_multiresult_menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                                  bool inside);
    bool OnClick_multiresult_retry(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase,
                                   int tag, bool inside);
    void onlineUpdate(float dt);
    void onlineIntroStep(engine::Node* node, int64_t* value);
    void onlineIntroEnd(engine::Node* node, int64_t* value);
    void sendLeaderBoardScore_MultiWin();
    void sendMultiAchievement();
    // Records an online result in the save record, both identity copies and the host's copy.
    void recordOnlineResult(bool won);
    void onlineLeaveToTitle(float fadeSeconds);
    OnlineMatch* onlineMatch() const { return m_match.get(); }
    OnlineMatch& ensureMatch();
    // GameData's copies of what the match decided.
    void syncMatchFlags();
    void showOnlinePopup(const char* key, bool yesNo);
    void onRoomNoticeOk();
    void onPingErrorYes();
    void onPingErrorNo();
    void onOnlineErrorOk();
    void onOnlineGiveUpYes();

    // --- members ----------------------------------------------------------------------------
    GameData* m_gameData = nullptr;
    StageSolver* m_solver = nullptr;
    PauseLayer* m_pauseLayer = nullptr;
    ProgressTimerProc* m_progressTimer = nullptr;
    int64_t m_elapsedMs = 0;
    bool m_timeWarnOn = false;
    float m_timeWarnPhase = 0;
    bool m_leaving = false;
    // The game was continued from a record: its start shows no preview (a quit must not buy a
    // second look at the board).
    bool m_continued = false;
    std::unique_ptr<ResumeGame> m_lastTurn;
    // m_elapsedMs when the current game's play began (time played).
    int64_t m_playStartMs = 0;

    // What a pause found, so resuming puts it back as it was.
    struct PausedInput {
        bool solverInput = false;
        bool solverTouch = false;
        bool screenTouch = false;
    } m_pausedInput;

    // Layers (bottom to top).
    engine::Layer* m_bgLayer = nullptr;
    engine::Layer* m_boardLayer = nullptr;
    engine::Layer* m_overBoardLayer = nullptr;
    engine::Layer* m_effectLayer = nullptr;
    engine::Sprite* m_effectDim = nullptr;
    engine::Layer* m_bannerLayer = nullptr;
    engine::Layer* m_turnChangeLayer = nullptr;
    engine::Layer* m_matchIntroLayer = nullptr;
    engine::Layer* m_loadingLayer = nullptr;
    engine::Sprite* m_loadingDim = nullptr;
    engine::Sprite* m_loadingSprite = nullptr;
    engine::Layer* m_resultLayer = nullptr;
    engine::Sprite* m_resultDim = nullptr;
    engine::Layer* m_stageResultLayer = nullptr;
    engine::Layer* m_arcadeResultLayer = nullptr;
    engine::Layer* m_p2pResultLayer = nullptr;
    engine::Layer* m_onlineResultLayer = nullptr;

    // Every mode.
    engine::Sprite* m_bg = nullptr;
    engine::Sprite* m_topBase = nullptr;
    engine::Sprite* m_topForest = nullptr;
    TouchSprite* m_pauseBtn = nullptr;

    // Stage and arcade HUD.
    engine::Sprite* m_stageBar = nullptr;
    engine::Label* m_stageNumLabel = nullptr;
    engine::Sprite* m_scoreBg = nullptr;
    engine::Sprite* m_scoreIcon = nullptr;
    engine::Label* m_scoreLabel = nullptr;
    engine::Sprite* m_bestBg = nullptr;
    engine::Label* m_bestLabel = nullptr;
    engine::Sprite* m_starBg = nullptr;
    TiledSprite* m_starIcons[3] = {nullptr, nullptr, nullptr};
    TouchSprite* m_hintBtn = nullptr;
    engine::Sprite* m_arcadeBar = nullptr;
    engine::Sprite* m_bannerSprite = nullptr;
    engine::Sprite* m_timeGauge = nullptr;
    engine::Sprite* m_timeGaugeFill = nullptr;
    engine::Sprite* m_timeIcon = nullptr;
    engine::Sprite* m_warningSprite = nullptr;

    // Two-player HUD.
    TiledSprite* m_turnChangeSprite = nullptr;
    engine::Sprite* m_p1Deco = nullptr;
    engine::Sprite* m_p1Panel = nullptr;
    engine::Sprite* m_p1ActivePanel = nullptr;
    engine::Sprite* m_p1Spark1 = nullptr;
    engine::Sprite* m_p1Spark2 = nullptr;
    engine::Label* m_p1ScoreLabel = nullptr;
    engine::Label* m_p1ActiveScoreLabel = nullptr;
    engine::Sprite* m_p2Deco = nullptr;
    engine::Sprite* m_p2Panel = nullptr;
    engine::Sprite* m_p2ActivePanel = nullptr;
    engine::Sprite* m_p2Spark1 = nullptr;
    engine::Sprite* m_p2Spark2 = nullptr;
    engine::Label* m_p2ScoreLabel = nullptr;
    engine::Label* m_p2ActiveScoreLabel = nullptr;

    // Online HUD (built by buildOnlineHud; m_p1ScoreLabel and m_p2ScoreLabel serve it too).
    engine::Sprite* m_myNationFrame = nullptr;
    engine::Sprite* m_myNameBg = nullptr;
    engine::Sprite* m_myFlag = nullptr;
    engine::Sprite* m_introMyFlag = nullptr;
    engine::Label* m_myNameLabel = nullptr;
    engine::Sprite* m_oppNationFrame = nullptr;
    engine::Sprite* m_oppNameBg = nullptr;
    engine::Sprite* m_oppFlag = nullptr;
    engine::Sprite* m_introOppFlag = nullptr;
    engine::Label* m_oppNameLabel = nullptr;
    engine::Sprite* m_introVs = nullptr;
    engine::Sprite* m_timeBg = nullptr;
    engine::Label* m_timeSecLabel = nullptr;
    engine::Label* m_timeCentiLabel = nullptr;
    engine::Sprite* m_myGauge = nullptr;
    engine::Sprite* m_myGaugeFill = nullptr;
    engine::Sprite* m_oppGauge = nullptr;
    engine::Sprite* m_oppGaugeFill = nullptr;
    TiledSprite* m_pingIcon = nullptr;

    // Stage result panel.
    engine::Sprite* m_stageResultPanel = nullptr;
    engine::Sprite* m_resultGlow1 = nullptr;
    engine::Sprite* m_resultGlow2 = nullptr;
    engine::Label* m_resultStageLabel = nullptr;
    engine::Label* m_resultScoreLabel = nullptr;
    engine::Label* m_resultBestLabel = nullptr;
    engine::Label* m_resultStar3Label = nullptr;
    engine::Label* m_resultStar2Label = nullptr;
    engine::Sprite* m_resultStars[3] = {nullptr, nullptr, nullptr};
    TouchSprite* m_resultMenuBtn = nullptr;
    TouchSprite* m_resultNextBtn = nullptr;
    TouchSprite* m_resultRetryBtn = nullptr;

    // Arcade result panel.
    engine::Sprite* m_arcadeResultPanel = nullptr;
    engine::Label* m_arcadeResultScoreLabel = nullptr;
    engine::Label* m_arcadeResultBestLabel = nullptr;
    // "New best!" on the arcade result, shown once the count-up ends when the run beat the best.
    engine::Label* m_arcadeNewBestLabel = nullptr;
    bool m_arcadeNewBest = false;
    // The arcade clock's whole seconds left, on the time gauge.
    engine::Label* m_timeLeftLabel = nullptr;

    // Two-player result panel.
    engine::Sprite* m_p2pResultSpin = nullptr;
    engine::Sprite* m_p2pResultPanel = nullptr;
    engine::Sprite* m_vsResultGlow1 = nullptr;
    engine::Sprite* m_vsResultGlow2 = nullptr;
    TiledSprite* m_p2pWinnerPic = nullptr;
    TiledSprite* m_p1ResultBox = nullptr;
    TiledSprite* m_p1ResultTag = nullptr;
    engine::Label* m_p1ResultScoreA = nullptr;
    engine::Label* m_p1ResultScoreB = nullptr;
    TiledSprite* m_p2ResultBox = nullptr;
    TiledSprite* m_p2ResultTag = nullptr;
    engine::Label* m_p2ResultScoreA = nullptr;
    engine::Label* m_p2ResultScoreB = nullptr;
    engine::Sprite* m_p2pResultIcon = nullptr;

    // Online result panel (built by buildOnlineResult; the score labels above serve it too).
    engine::Sprite* m_onlineResultSpin = nullptr;
    TiledSprite* m_onlineResultPanel = nullptr;
    TiledSprite* m_onlineResultTitle = nullptr;
    engine::Sprite* m_resultSpark1 = nullptr;
    engine::Sprite* m_resultSpark2 = nullptr;
    TiledSprite* m_myResultBox = nullptr;
    engine::Sprite* m_myResultNation = nullptr;
    engine::Sprite* m_myResultFlag = nullptr;
    engine::Label* m_myResultName = nullptr;
    TiledSprite* m_oppResultBox = nullptr;
    engine::Sprite* m_oppResultNation = nullptr;
    engine::Sprite* m_oppResultFlag = nullptr;
    engine::Label* m_oppResultName = nullptr;
    engine::Sprite* m_onlineResultIcon = nullptr;
    TouchSprite* m_onlineMenuBtn = nullptr;
    TouchSprite* m_onlineRetryBtn = nullptr;
    // Under the lost result: why it was lost, when the player did not see it happen.
    engine::Label* m_onlineLostReason = nullptr;
    bool m_lostInBackground = false; // this side gave the game up by leaving the screen

    // Online match fields (used by PlayScene_Online.cpp).
    std::vector<int> m_kindList;
    int m_reportCount = 0;
    int m_lastReport = 0;
    bool m_pingAnswered = true;
    int m_pingMisses = 0;
    int64_t m_pingSentAt = 0;
    int m_pingLevel = 4;
    bool m_localLeft = false;
    bool m_oppLeft = false;
    std::unique_ptr<OnlineMatch::Screen> m_matchLink;
    std::unique_ptr<OnlineMatch> m_match;

protected:
    PlayScene();

    // --- layout (PlayScene_Layout.cpp) ------------------------------------------------------
    void buildLayers();
    void buildCommon();
    void buildStageHud();
    void buildArcadeHud();
    void buildWarningSprite();
    void buildTwoPlayerHud();
    void buildWaitingOverlay();
    void buildStageResult();
    void buildArcadeResult();
    void buildTwoPlayerResult();
    void buildPauseLayer();

    SaveData* saveData() const;
    float modeTimeLimit() const;
    void restartClocks();
    void zeroOnlineCounters();
    // Pauses or resumes the rules engine's timers and those of its cards.
    void pauseRulesTimers(bool pause);
    void leaveTo(bool toStageSelect, float fadeSeconds);
    void leaveCommon();
};
