// Application start and teardown, in the process: search paths, the writable folder, and a
// teardown in which no screen outlives the core.
#include "StartScreens.h"
#include "app/AppManager.h"
#include "app/GameApp.h"
#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Label.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostOps.h"
#include "support/HeadlessFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "ui/KvLayer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Matching goes by the language part, whether the tag is joined by an underscore or a hyphen:
// pt_BR gives pt, and a language without a folder of its own, such as nl, gives en. Chinese needs
// its script as well, so Hant and Hans end in different folders.
TEST(GameAppPathsTest, SearchPathsFollowTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* directory;
    };
    for (const Case& c : {Case{"pt_BR", "gfx/game/pt"}, Case{"en_US", "gfx/game/en"},
                          Case{"nl", "gfx/game/en"}, Case{"zh-Hant-TW", "gfx/game/zh_tw"},
                          Case{"zh-Hans", "gfx/game/zh_cn"}, Case{"ko_KR", "gfx/game/kor"}}) {
        const auto paths = GameApp::searchPathsFor(c.language);
        ASSERT_EQ(paths.size(), 4u);
        EXPECT_EQ(paths[0], "");
        EXPECT_EQ(paths[1], "gfx/game/small");
        EXPECT_EQ(paths[2], c.directory) << c.language;
        // English closes the list for every language, so for en_US and nl the same folder stands
        // at both 2 and 3. The list keeps its four entries even then.
        EXPECT_EQ(paths[3], "gfx/game/en");
    }
}

// A screen that notes whether the core still exists when it goes.
class Probe : public KvLayer {
public:
    // The flags are static because the test reads them after the probe itself has been destroyed.
    static inline bool s_destroyed = false, s_coreAtExit = false, s_coreAtDestruction = false;
    static Probe* create() {
        auto* p = new Probe();
        p->init();
        return engine::autoreleased(p);
    }
    void onExit() override {
        // Noted before the base class runs its own exit, so the flag shows the state at the moment
        // the screen is told to leave.
        s_coreAtExit = AppManager::sharedAppManager() != nullptr;
        KvLayer::onExit();
    }
    ~Probe() override {
        s_destroyed = true;
        s_coreAtDestruction = AppManager::sharedAppManager() != nullptr;
    }
};

class GameAppTest : public testsupport::HeadlessFixture {
protected:
    // The singletons outlive a single test, so settings, host operations and variables left by an
    // earlier one are dropped here. The last argument of setenv is 0: an audio driver already set
    // in the environment is kept.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        HeadlessFixture::SetUp();
        HostOps::getInstance().clear();
        engine::SettingsStore::destroyInstance();
        VarList::purgeSharedVarLIst();
        AppManager::allowRestartForTests();
        engine::FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
    }
    void TearDown() override {
        engine::SettingsStore::destroyInstance();
        HostOps::getInstance().clear();
        // A global that would otherwise carry its value into the next test.
        g_bAppInitEnd = false;
        HeadlessFixture::TearDown();
    }
    GameOptions headless(const std::string& dataDir) {
        GameOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.language = "en";
        o.country = "us";
        return o;
    }
    // `data` is the folder handed to the app; `home` only stands in for the user's data home, to
    // show what lands there by mistake. Both live until after TearDown, as members of the fixture.
    testsupport::TempDir home, data;
};

TEST_F(GameAppTest, TheDataFolderHoldsBothTheSaveAndTheSettings) {
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", home.str().c_str());
    engine::FileUtils::getInstance()->setWritablePath("");
    {
        // The inner block ends the app before the folders are looked at, so files written during
        // teardown count too.
        GameApp app(headless(data.str()), gameFirstScreens());
        ASSERT_TRUE(app.launchFinished());
        step(10);
    }
    EXPECT_TRUE(std::filesystem::exists(data.file("kvgames.sav")));
    EXPECT_TRUE(std::filesystem::exists(data.file(engine::SettingsStore::kFileName)));
    // Only a velumi folder under home fails this; that would mean a default location was used
    // beside the given one.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()) || !std::filesystem::exists(home.path() / "velumi"));
}

TEST_F(GameAppTest, TheRunningScreenGoesBeforeTheCore) {
    GameApp app(headless(data.str()), gameFirstScreens());
    ASSERT_TRUE(app.launchFinished());
    advance(4.0f);
    ASSERT_EQ(app.runningSceneName(), "TitleScene");
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Probe::create());
    director()->replaceScene(scene);
    // The replacement takes effect with the next frame. Without this step the probe's scene would
    // not yet be running when the app shuts down.
    step();
    // Cleared right before the shutdown, so a flag that is true afterwards was set by it.
    Probe::s_destroyed = Probe::s_coreAtExit = Probe::s_coreAtDestruction = false;
    app.shutdown();
    EXPECT_TRUE(Probe::s_destroyed);
    EXPECT_TRUE(Probe::s_coreAtExit);
    EXPECT_TRUE(Probe::s_coreAtDestruction);
    EXPECT_EQ(AppManager::sharedAppManager(), nullptr);
}

// The player chose Japanese in the options last time; `given` is the --lang of this start.
void expectLanguageAtStart(const testsupport::TempDir& folder, const std::string& given, const char* shown) {
    // The folder is set before the choice is stored, so the choice lands where the app will look
    // for it.
    engine::FileUtils::getInstance()->setWritablePath(folder.str());
    AppManager::setLanguageChoice("ja");
    // Drops the settings held in memory; the app has to read the choice back from the folder, as
    // after a real restart.
    engine::SettingsStore::destroyInstance();
    GameOptions options;
    options.headless = true;
    options.dataDir = folder.str();
    options.language = given;
    options.country = "us";
    GameApp app(options, gameFirstScreens());
    ASSERT_TRUE(app.launchFinished());
    EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Language(), shown);
}

TEST_F(GameAppTest, TheLanguageChosenInTheOptionsIsUsedAtTheNextStart) {
    expectLanguageAtStart(data, "", "ja");
}

TEST_F(GameAppTest, TheCommandLinesLanguageWinsOverTheOneChosenInTheOptions) {
    // The stored choice is ja, so de can only come from the options of this start.
    expectLanguageAtStart(data, "de", "de");
}

TEST_F(GameAppTest, TheServiceOverlaySpeaksTheDeviceLanguage) {
    GameOptions options = headless(data.str());
    options.language = "ja";
    options.hostArgs = {"--server", "127.0.0.1:9"}; // never signed in: the bar is all this needs
    GameApp app(options, gameFirstScreens());
    ASSERT_TRUE(app.launchFinished());
    ServiceOverlay* overlay = app.desktopHost()->serviceOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->setButtonsVisible(true);
    EXPECT_FALSE(overlay->barShown()) << "the bar is for a signed-in player";
    // The first sign-in asks for a name, in the player's language.
    Json::Value login;
    login["cmd"] = "googlelogin";
    // The command goes straight to the service, so no game screen has to ask for the sign-in.
    app.desktopHost()->networkService()->handleCommand(login);
    // Called by hand, since no frame is run between the command and the checks.
    overlay->update();
    // The expected words come from the game's own Japanese table, so a reworded translation does
    // not break the test.
    const auto japanese = engine::FileUtils::getInstance()->getValueMapFromFile("raw/string_j.xml");
    ASSERT_EQ(overlay->panel(), ServiceOverlay::Panel::Name);
    EXPECT_EQ(overlay->titleLabel()->getString(), japanese.at("svc_nametitle").asString());
    ASSERT_NE(overlay->buttonLabel(ServiceOverlay::kLeft), nullptr);
    EXPECT_EQ(overlay->buttonLabel(ServiceOverlay::kLeft)->getString(), japanese.at("svc_cancel").asString());
}

} // namespace
