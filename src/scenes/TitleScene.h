#pragma once
// The main menu: the stage campaign, arcade and two players; leaderboards and achievements; the
// slide menu with sign-in; the options panel (sound, card theme, review, social page, help,
// privacy); sharing, the maker's other games and the quit confirmation. While shown it also
// hears the game service (sign-in results, invitations, the way into an online match).
#include "app/KvPlayGameListener.h"
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Label;
class NineSliceSprite;
class Scene;
class Sprite;
} // namespace engine
class PopLayer;
class TiledSprite;
class TouchSprite;

class TitleScene : public KvLayer, public KvPlayGameListener {
public:
    static constexpr const char* kSceneName = "TitleScene";
    static constexpr float kSlideOpenX = 227, kSlideClosedX = 720, kSlideY = 111;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kSwipeFactor = 0.3f;
    static constexpr float kSwipeFollowMin = 21;
    static constexpr float kSwipeCloseDistance = 70;
    static constexpr int64_t kSwipeCloseMs = 499;
    static constexpr float kLoginLockSeconds = 3.0f;
    static constexpr const char* kBuildTag = "AGGF";
    // Settings holding the addresses the title opens; empty: the button opens nothing.
    static constexpr const char* kSocialPageKey = "SOCIAL_PAGE_URL";
    static constexpr const char* kHelpSiteKey = "HELP_SITE_URL"; // "{lang}" becomes the language

    static engine::Scene* scene();
    static TitleScene* create();
    ~TitleScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionFinished() override;
    void onExitTransitionStarted() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    using Click = bool(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    // --- main screen ------------------------------------------------------------------------
    bool onClick_Single1(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Single2(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_P2P(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GameLeader(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GameAchiv(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_More(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Back(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Option(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Gplus(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GoShare(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GoYoutube(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    // --- slide menu -------------------------------------------------------------------------
    bool onClick_GplusBlackBack(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GplusBack(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Login(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Logout(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    void showGplus();
    void hideGplus();
    // --- options panel ----------------------------------------------------------------------
    bool onClick_Sound(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_GameReview(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_OptionGoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Help(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_OptionExit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_OptionCard(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Privacy(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    void hideOption();
    // The volume and language panel over the options.
    bool onClick_AudioPanel(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_AudioStep(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    void showAudioPanel(bool show);
    void refreshAudioPanel();
    // Reduced motion and the cards' shape badges: two switches under the options' column.
    bool onClick_Motion(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    bool onClick_Patterns(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    void refreshAccessRow();
    // The encyclopedia article about the card game for a device language (path only).
    static std::string helpArticlePath(const std::string& language);
    // --- quit confirmation ------------------------------------------------------------------
    void showQuitPopup();
    void OnClick_Quit_End();
    void OnClick_Quit_Cancel();
    bool onClick_MoreQuit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);

    // --- game service (sign-in, invitations, the way into a match) --------------------------
    void checkGoogleLogin();
    void checkGoogleInvite();
    void changeTouchEnable(float dt);
    void startLogin();
    // The labelled way online: signs in when signed out (the host asks for a name the first
    // time), opens the side menu with sign-out when signed in.
    bool onClick_Online(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    // Signs in quietly at the first title of a run when the player was signed in last time.
    void resumeLogin();
    // The player's words for why the service failed a sign-in or signed the player out; empty
    // when the player needs no message (a question closed, a sign-out asked for).
    static std::string serviceNoteText(const std::string& note);
    static bool strCompareLeftBig(const std::string& a, const std::string& b);
    void onLoginSuccess() override;
    void onLoginFail() override;
    void onLogoutSuccess() override;
    void onLogoutFail() override;
    void onLoginInvited() override;
    void onInvited() override;
    void onError(const std::string& text) override;
    void onMessage(const std::string& text) override;
    void onSetData(const std::string& text) override;

    // --- state ------------------------------------------------------------------------------
    bool m_afterLogin = false;
    int m_afterLoginAction = -1;
    bool m_slideOpen = false;
    bool m_slideMoving = false;
    bool m_optionOpen = false;
    bool m_quitOpen = false;
    bool m_audioOpen = false; // the volume and language panel is shown over the options

    engine::Sprite* m_titleBg = nullptr;
    engine::Sprite* m_bottomBar = nullptr;
    engine::Sprite* m_titleLogo = nullptr;
    TouchSprite* m_stageBtn = nullptr;
    TouchSprite* m_arcadeBtn = nullptr;
    TouchSprite* m_p2pBtn = nullptr;
    TouchSprite* m_leaderBtn = nullptr;
    TouchSprite* m_achievBtn = nullptr;
    TouchSprite* m_moreGamesBtn = nullptr;
    TouchSprite* m_quitBtn = nullptr;
    TouchSprite* m_optionBtn = nullptr;
    TouchSprite* m_moreBtn = nullptr;
    TouchSprite* m_slideMenuBtn = nullptr;
    TouchSprite* m_shareBtn = nullptr;
    TouchSprite* m_facebookBtn = nullptr;
    TouchSprite* m_youtubeBtn = nullptr;
    TouchSprite* m_slideDim = nullptr;
    TouchSprite* m_slidePanel = nullptr;
    TouchSprite* m_slideAchievBtn = nullptr;
    TouchSprite* m_slideLeaderBtn = nullptr;
    TouchSprite* m_loginBtn = nullptr;
    TouchSprite* m_logoutBtn = nullptr;
    TouchSprite* m_onlineBtn = nullptr;
    engine::Label* m_onlineLabel = nullptr;
    // The running sign-in was started by the title itself, not the player: a failure is a toast.
    bool m_quietLogin = false;

    engine::NineSliceSprite* m_optionPanel = nullptr;
    TouchSprite* m_soundBtn = nullptr;
    TiledSprite* m_soundOnIcon = nullptr;
    TiledSprite* m_soundOffIcon = nullptr;
    TiledSprite* m_reviewIcon = nullptr;
    TiledSprite* m_facebookIcon = nullptr;
    TiledSprite* m_helpIcon = nullptr;
    TiledSprite* m_closeIcon = nullptr;
    TiledSprite* m_gdprIcon = nullptr;
    TouchSprite* m_gdprBtn = nullptr;
    // Options that open a page; hidden where the platform has no page for them.
    TouchSprite* m_reviewBtn = nullptr;
    TouchSprite* m_optionSocialBtn = nullptr;
    TouchSprite* m_helpBtn = nullptr;
    std::array<TouchSprite*, 5> m_themeBtns{}; // the fifth, the player's photos, once there are some
    engine::Sprite* m_themeSelect = nullptr;
    engine::Label* m_versionLabel = nullptr;
    TouchSprite* m_optionCloseBtn = nullptr;
    engine::Sprite* m_themeBox = nullptr;
    engine::Label* m_themeCaption = nullptr;
    TouchSprite* m_audioBtn = nullptr;
    engine::NineSliceSprite* m_audioPanel = nullptr;
    engine::Label* m_musicValue = nullptr;
    engine::Label* m_effectsValue = nullptr;
    engine::Label* m_languageValue = nullptr;
    engine::Label* m_languageNote = nullptr;
    TouchSprite* m_motionBtn = nullptr;
    engine::Label* m_motionLabel = nullptr;
    TouchSprite* m_patternBtn = nullptr;
    engine::Label* m_patternLabel = nullptr;

    // Swipe on the slide panel.
    int64_t m_swipeStartMs = 0;
    float m_swipeStartX = 0;

protected:
    TitleScene() = default;

    void buildMainScreen();
    void buildSlideMenu();
    void buildOptionPanel();
    // Sizes the options panel around the card themes and the buttons shown now, one column
    // with no gaps, centred on the screen.
    void addPhotoThemeButton();
    void layoutOptionPanel();
    void buildOnlineButton();
    void buildAudioPanel();
    // A honey plate of `size` with words on it; `tag` tells buttons sharing a handler apart.
    TouchSprite* addPlateButton(engine::Node* parent, const engine::Vec2& at, const engine::Size& size,
                                const std::string& words, int tag, Click TitleScene::*click);
    void buildAccessRow();
    // The three game buttons at rest, bobbing unless the player asked for less motion.
    void startBobbing();
    TouchSprite* addButton(engine::Node* parent, const char* normal, const char* pressed, float x, float y,
                           bool (TitleScene::*click)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                                     bool));
    TouchSprite* addPanelButton(float x, float y, TiledSprite*& icon, const char* icon0, const char* icon1,
                                bool (TitleScene::*click)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID,
                                                          int, bool));

    // The click convention with a screen guard: decline unless input is on, the finger is
    // inside and `allowed` holds; claim on began and moved; `act` on the ended call.
    bool gate(tagCLICK_EVENT_ID phase, bool inside, bool allowed, bool& act) const;
    // Guards of the three button groups.
    bool mainAllowed() const { return !m_slideOpen && !m_slideMoving && !m_optionOpen; }
    bool serviceAllowed() const { return !m_slideMoving && !m_optionOpen; }
    bool optionAllowed() const { return m_optionOpen && !m_slideOpen && !m_slideMoving && !m_audioOpen; }
    bool slideAllowed() const { return m_slideOpen && !m_slideMoving && !m_optionOpen; }
    // An icon shows frame 1 while its button is pressed with the finger inside.
    static void pressLook(TiledSprite* icon, tagCLICK_EVENT_ID phase, bool inside);

    void clickSound() const;
    void track(const char* label, const char* area = "MAINMENU") const;
    void panelOpened() const;
    void panelClosed() const;
    void moveThemeSelect(int theme);
    void openSocialPage() const;
    static bool hasSocialPage();
    void openMoreGames();
    // A popup with one OK button that only closes it.
    void showNotice(const std::string& text);
    void OnClick_Notice_Ok();

    // --- an interrupted game of the mode (TitleScene_Resume.cpp)
    // Asks "Continue your game?" when `mode` has a kept game; false when there is none.
    bool offerContinue(int mode);
    void onContinueYes();
    void onContinueNo();
    // What the mode's button does when there is nothing to continue.
    void openMode(int mode);
    int m_continueMode = -1;

    // --- the statistics screen (TitleScene_Stats.cpp)
    void addStatsButton();
    bool onClick_Stats(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
    TouchSprite* m_statsBtn = nullptr;
};
