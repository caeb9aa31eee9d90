/*
 * Follows the AppManager core through its life: the start from the host's answers and the save
 * file, the millisecond clock, the purge, the way to the background and back, and the callbacks
 * coming from the host. Tests get the core from start() and drive frames with step(). Most
 * callbacks only take effect on the following frame, so the state is checked both before and after
 * a step. The global flags g_pauseApp and g_bAppInitEnd are shared between the callbacks and the
 * core.
 */
#include "support/AppFixture.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scheduler.h"
#include "host/NativeMethods.h"
#include "rules/PlayerDataInfo.h"
#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

using testsupport::AppFixture;

// Counts the notifications, so a test can tell a single call from none or a repeated one.
struct MainLayer : LayerListener {
    int pauses = 0;
    int resumes = 0;
    void onPause() override { ++pauses; }
    void onResume() override { ++resumes; }
};

class AppManagerTest : public AppFixture {};

TEST_F(AppManagerTest, StartSequenceLoadsEveryServiceFromTheHostLanguageAndTheSaveFile) {
    {
        // The save file has to exist before start(), because the core reads it while starting.
        kvutils::setWritablePath(dir.str());
        SaveData saved;
        saved.setWin(4);
        saved.setDraw(1);
        saved.setLose(2);
        ASSERT_TRUE(SaveFile::save(saved));
    }
    const std::time_t before = std::time(nullptr);
    AppManager* core = start("ko_KR", "kr");
    ASSERT_NE(core, nullptr);

    // Device variables came first, in the host's order, and chose the Korean texts.
    const auto calls = host->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "getDeviceUuid");
    EXPECT_EQ(calls[1].name, "getCountry");
    EXPECT_EQ(calls[2].name, "getLanguage");
    EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Country(), "kr");
    const auto korean = engine::FileUtils::getInstance()->getValueMapFromFile("raw/string_k.xml");
    ASSERT_TRUE(korean.count("appname"));
    EXPECT_EQ(core->getstringDataStr("appname"), korean.at("appname").asString());
    EXPECT_EQ(core->getstringDataStr("no such key"), "");

    // Effects preloaded, save record loaded and copied into this player's record.
    ASSERT_TRUE(core->m_effectLoaded);
    EXPECT_TRUE(core->m_effectLoaded->at("BTN_CLICK"));
    // The record was created with save index 0 and none was set above; after one save and one load
    // it stands at 1.
    EXPECT_EQ(core->m_saveData->getSaveIdx(), 1);
    EXPECT_EQ(core->m_myInfo->m_wins, 4);
    EXPECT_EQ(core->m_myInfo->m_draws, 1);
    EXPECT_EQ(core->m_myInfo->m_losses, 2);
    EXPECT_EQ(core->m_oppInfo->m_wins, 0);

    // The stored fallback of this setting is false, so a true here was set during the start.
    EXPECT_TRUE(AppManager::getYoutubeShowOn());
    EXPECT_TRUE(core->m_promoHidden);
    EXPECT_FALSE(core->m_signedIn);
    EXPECT_FALSE(core->m_isDealer);
    ASSERT_EQ(core->getKvPlayGameListener()->size(), 1u);
    EXPECT_EQ(core->getKvPlayGameListener()->front(), core);

    auto* scheduler = director()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled(&AppManager::tick, core));
    EXPECT_TRUE(scheduler->isScheduled(&AppManager::gameMessageTimer, core));

    // The clock starts at whole seconds of the system time.
    EXPECT_EQ(core->m_svrTimeMs % 1000, 0);
    // Both bounds are whole seconds like the clock itself, so they must be inclusive: a start
    // within the same second gives equality.
    EXPECT_GE(core->m_svrTimeMs, static_cast<int64_t>(before) * 1000);
    EXPECT_LE(core->m_svrTimeMs, static_cast<int64_t>(std::time(nullptr)) * 1000);
    EXPECT_EQ(AppManager::sharedAppManager(), core);
}

TEST_F(AppManagerTest, FreshInstallStartsFromConstructionValues) {
    AppManager* core = start();
    EXPECT_EQ(core->m_myInfo->m_wins, 0);
    EXPECT_EQ(core->m_myInfo->m_draws, 0);
    EXPECT_EQ(core->m_myInfo->m_losses, 0);
    // Five items and a save index of 0 are what a newly constructed SaveData holds, so no file has
    // been applied.
    EXPECT_EQ(core->m_saveData->getItemCnt(), 5);
    EXPECT_EQ(core->m_saveData->getSaveIdx(), 0);
    EXPECT_FALSE(core->getstringDataStr("appname").empty()); // English texts
}

TEST_F(AppManagerTest, UseOfTheCoreInsideItsOwnStartReachesTheSameObject) {
    host.reset(); // this test answers the language itself
    HostOps::getInstance().clear();
    AppManager* seen = nullptr;
    int calls = 0;
    HostOps::getInstance().registerOp(HostOps::kJniMethods, "getLanguage", "()Ljava/lang/String;",
                                      [&](const HostOps::Args&) {
                                          ++calls;
                                          // This runs while the core is still being created, since
                                          // the language is asked for during the start. If the
                                          // nested call began a second core, the language would be
                                          // asked for again and calls would go above 1.
                                          seen = AppManager::sharedAppManager();
                                          return HostValue{std::string("en")};
                                      });
    AppManager* core = AppManager::sharedAppManager();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, core);
}

TEST_F(AppManagerTest, ClockAdvancesByWholeMillisecondsOfFrameTime) {
    AppManager* core = start();
    const int64_t t0 = core->m_svrTimeMs;
    core->tick(0.0166f);
    // 0.0166 s is 16.6 ms and the fraction is dropped, leaving 16.
    EXPECT_EQ(core->m_svrTimeMs - t0, 16);
    core->tick(0.0f);
    EXPECT_EQ(core->m_svrTimeMs - t0, 16);
    // Driven by the scheduler at 60 frames a second: a 1/60 s frame is 16 ms.
    const int64_t t1 = core->m_svrTimeMs;
    step(60, kFrame);
    // Every frame is cut to whole milliseconds on its own and the rest is not carried over: 16.67
    // ms becomes 16, so 60 frames add 960 ms and not 1000.
    EXPECT_EQ(core->m_svrTimeMs - t1, 60 * 16);
    // Past 2038 the clock keeps counting.
    core->m_svrTimeMs = 4102444800000LL; // 2100-01-01
    core->tick(1.0f);
    // The value is far beyond 32 bits, so the clock must be kept and advanced as a 64-bit number.
    // One second adds exactly 1000.
    EXPECT_EQ(core->m_svrTimeMs, 4102444801000LL);
}

TEST_F(AppManagerTest, NotCreatedAgainAfterPurge) {
    AppManager* core = start();
    ASSERT_NE(core, nullptr);
    AppManager::purgeSharedAppManager();
    EXPECT_EQ(AppManager::sharedAppManager(), nullptr);
    // A tick left in the scheduler would go on calling a core that has been purged.
    EXPECT_FALSE(director()->getScheduler()->isScheduled(&AppManager::tick, core));
    AppManager::allowRestartForTests();
    EXPECT_NE(AppManager::sharedAppManager(), nullptr);
}

TEST_F(AppManagerTest, BackgroundAndForegroundReachTheMainLayer) {
    AppManager* core = start();
    runScene();
    MainLayer layer;
    core->setMainLayer(&layer);
    EXPECT_EQ(core->getMainLayer(), &layer);

    core->applicationDidEnterBackground();
    EXPECT_TRUE(g_pauseApp);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(layer.pauses, 1);
    const int64_t t = core->m_svrTimeMs;
    step(10);
    EXPECT_EQ(core->m_svrTimeMs, t); // the engine is paused: no clock

    core->applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(layer.resumes, 1);
    EXPECT_TRUE(g_pauseApp); // music waits for the host's resume

    // Without a layer the move to the background must still work and notify nobody, so the count
    // stays at 1.
    core->setMainLayer(nullptr);
    core->applicationDidEnterBackground();
    EXPECT_EQ(layer.pauses, 1);
}

TEST_F(AppManagerTest, NativeCallbacksDoTheirWorkOnTheNextFrame) {
    AppManager* core = start();
    runScene();
    MainLayer layer;
    core->setMainLayer(&layer);

    // Before start-up has ended the mute callbacks change nothing.
    Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn();
    step();
    EXPECT_TRUE(AppManager::getSoundOn());
    // This flag opens the mute callbacks. From here on one callback switches sound and music
    // together, on the next frame.
    g_bAppInitEnd = true;
    Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn();
    EXPECT_TRUE(AppManager::getSoundOn()); // not yet: it runs on the main thread
    step();
    EXPECT_FALSE(AppManager::getSoundOn());
    EXPECT_FALSE(AppManager::getMusicOn());
    Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOff();
    step();
    EXPECT_TRUE(AppManager::getSoundOn());
    EXPECT_TRUE(AppManager::getMusicOn());

    Java_com_kelvra_util_NativeMethods_NativeSetPause();
    step();
    EXPECT_EQ(layer.pauses, 1);

    // The flag is set by hand, without the rest of applicationDidEnterBackground(), to show that
    // the queued resume is what clears it.
    g_pauseApp = true;
    Java_com_kelvra_util_NativeMethods_NativeSetSoundResume();
    step();
    EXPECT_FALSE(g_pauseApp);

    Java_com_kelvra_util_NativeMethods_NativeSetCloudReset(1);
    // Unlike the callbacks above, this one acts at once: no step() lies between the call and the
    // check.
    EXPECT_TRUE(AppManager::getCloudRest());
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGetCloudReset(), 1);

    Java_com_kelvra_util_NativeMethods_NativeGoEnd();
    EXPECT_FALSE(director()->isEnded());
    step();
    EXPECT_TRUE(director()->isEnded());
}

} // namespace
