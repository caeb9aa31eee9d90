// The core started on the desktop host, as a desktop player gets it.
#include "support/AppFixture.h"

#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "host/DesktopHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class DesktopGameTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        host.reset(); // the desktop host answers instead of the recording one
        HostOps::getInstance().clear();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }
    void TearDown() override {
        desktop.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        AppFixture::TearDown();
    }
    std::unique_ptr<DesktopHost> desktop;
};

TEST_F(DesktopGameTest, TheCoreStartsOnTheDesktopHostAndHearsTheWindow) {
    const char* argv[] = {"velumi", "--lang", "ko_KR", "--country", "KR"};
    auto config = DesktopHost::Config::fromArgs(5, argv);
    config.dataDir = dir.str();
    desktop = std::make_unique<DesktopHost>(config);
    desktop->install();
    desktop->attachWindow();
    AppManager* core = AppManager::sharedAppManager();

    auto* vars = VarList::getInstance();
    EXPECT_EQ(vars->getSVR_VAR_Language(), "ko_KR");
    EXPECT_EQ(vars->getSVR_VAR_Country(), "kr");
    EXPECT_EQ(vars->getSVR_VAR_DeviceId(), desktop->deviceId());
    const auto korean = engine::FileUtils::getInstance()->getValueMapFromFile("raw/string_k.xml");
    EXPECT_EQ(core->getstringDataStr("appname"), korean.at("appname").asString());
    EXPECT_TRUE(HostOps::getConsentProcessEnd());

    // Start-up over: M mutes on the next frame, M again unmutes.
    g_bAppInitEnd = true;
    runScene();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_m;
    SDL_PushEvent(&key);
    step();
    EXPECT_FALSE(AppManager::getSoundOn());
    EXPECT_FALSE(AppManager::getMusicOn());
    EXPECT_EQ(core->playSoundEffect("BTN_CLICK"), 0u);
    SDL_PushEvent(&key);
    step();
    EXPECT_TRUE(AppManager::getSoundOn());

    // A toast over the running game; closing the window ends the loop.
    desktop->attachToasts();
    HostOps::makeToast(core->getstringDataStr("appname"));
    step();
    EXPECT_TRUE(desktop->toastView()->isShown());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    step();
    EXPECT_TRUE(director()->isEnded());
}

} // namespace
