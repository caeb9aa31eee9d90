/*
 * Checks the sound side of a started core: effects played by id and one background track, each
 * under its own setting. The fixture starts the core before every test and insists on an available
 * audio device, because handles and playing states could not be checked without one. The last test
 * drops that core and starts another on an empty asset root.
 */
#include "support/AppFixture.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

namespace {

class SoundTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        core = start();
        // Tests run with SDL's dummy driver, which plays (silently) like a real device.
        ASSERT_TRUE(core->m_audio->isAvailable());
    }
    AppManager* core = nullptr;
};

// A handle of 0 means that nothing was started, whether the id is unknown, the setting is off or
// the effects are unloaded.
TEST_F(SoundTest, EffectsPlayOnlyWhileTheSoundSettingIsOn) {
    for (const char* id : {"BTN_CLICK", "POP_WARN", "CARD_SEL", "CARD_WRONG", "CARD_CORRECT", "TIME_WARN",
                           "STAGE_ARCADE_RESULT", "ARCADE_CLEAR_P2P_TURNOVER", "MULTI_WIN", "MULTI_LOSE"})
        EXPECT_NE(core->playSoundEffect(id), 0u) << id;
    EXPECT_EQ(core->playSoundEffect("NO_SUCH_EFFECT"), 0u);

    AppManager::setSoundOn(false);
    EXPECT_EQ(core->playSoundEffect("BTN_CLICK"), 0u);
    AppManager::setSoundOn(true);
    const unsigned handle = core->playSoundEffect("CARD_SEL");
    EXPECT_NE(handle, 0u);
    core->stopSoundEffect(handle);
    EXPECT_FALSE(core->m_audio->isEffectPlaying(handle));

    // A second load changes nothing; after unloading nothing plays, the tables stay.
    const auto files = *core->m_effectFiles;
    EXPECT_TRUE(core->soundLoad());
    EXPECT_EQ(*core->m_effectFiles, files);
    EXPECT_TRUE(core->soundUnLoad());
    EXPECT_EQ(core->m_effectFiles->size(), files.size());
    // Unloading clears the flag but keeps the entry, so at() still finds the id instead of
    // throwing.
    EXPECT_FALSE(core->m_effectLoaded->at("BTN_CLICK"));
    EXPECT_EQ(core->playSoundEffect("BTN_CLICK"), 0u);
}

TEST_F(SoundTest, BackgroundTrackFollowsTheMusicSetting) {
    core->playBackgroundTrack(AppManager::kBackgroundTrack);
    EXPECT_TRUE(core->m_audio->isBackgroundMusicPlaying());
    AppManager::setMusicOn(false);
    core->playBackgroundTrack(AppManager::kBackgroundTrack); // stops the running one, starts nothing
    EXPECT_FALSE(core->m_audio->isBackgroundMusicPlaying());

    AppManager::setMusicOn(true);
    core->playBackgroundTrack(AppManager::kBackgroundTrack);
    core->applicationDidEnterBackground();
    EXPECT_FALSE(core->m_audio->isBackgroundMusicPlaying());
    core->applicationWillEnterForeground();
    EXPECT_FALSE(core->m_audio->isBackgroundMusicPlaying()); // stays paused
    // The paused track comes back through soundResume(), with no new playBackgroundTrack() call.
    core->soundResume();
    EXPECT_TRUE(core->m_audio->isBackgroundMusicPlaying());
    core->stopBackgroundTrack();
    EXPECT_FALSE(core->m_audio->isBackgroundMusicPlaying());
}

TEST_F(SoundTest, MissingEffectTableLeavesTheTablesEmpty) {
    AppManager::purgeSharedAppManager();
    // After a purge sharedAppManager() returns null until a restart is allowed. The asset root has
    // to be changed before the next call to it, since the tables are loaded during the start.
    AppManager::allowRestartForTests();
    engine::FileUtils::getInstance()->setAssetRoot(dir.str()); // no assets at all
    AppManager* bare = AppManager::sharedAppManager();
    // With nothing to load the table is still created, empty rather than null.
    ASSERT_TRUE(bare->m_effectFiles);
    EXPECT_TRUE(bare->m_effectFiles->empty());
    EXPECT_EQ(bare->playSoundEffect("BTN_CLICK"), 0u);
    EXPECT_EQ(bare->getstringDataStr("appname"), "");
}

} // namespace
