/*
 * Exercises the persistent settings through AppManager's static accessors; no test here asks for
 * the core itself. Two tables pair a stored key with its getter, setter and fallback, so that one
 * test can walk through all of them before and after the store is reopened. The other tests cover
 * keys whose result depends on an index, and values that must outlive a killed process. The
 * fixture gives each test a new directory and fresh singletons, so its settings start out
 * unwritten.
 */
#include "app/AppManager.h"
#include "engine/app/Singletons.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons are dropped before the path is set, so that the path goes to the FileUtils
        // instance this test will use.
        engine::Singletons::resetAll();
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
    }
    void TearDown() override { engine::Singletons::resetAll(); }
    testsupport::TempDir dir;
};

struct BoolSetting {
    const char* key;
    bool fallback;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

struct IntSetting {
    const char* key;
    int fallback;
    std::function<int()> get;
    std::function<void(int)> set;
};

const BoolSetting kBools[] = {
    {"music_on", true, AppManager::getMusicOn, AppManager::setMusicOn},
    {"snd_on", true, AppManager::getSoundOn, AppManager::setSoundOn},
    {"agree", false, AppManager::getAgree, AppManager::setAgree},
    {"clorest", false, AppManager::getCloudRest, AppManager::setCloudRest},
    {"reviewclick", false, AppManager::getReviewClicked, AppManager::setReviewClicked},
    {"ytbshwn", false, AppManager::getYoutubeShowOn, AppManager::setYoutubeShowOn},
};

const IntSetting kInts[] = {
    {"plcnt", 0, AppManager::getPlayCnt, AppManager::setPlayCnt},
    {"TTRPLYCNT0", 0, [] { return AppManager::getTutorPlayCnt(0); },
     [](int v) { AppManager::setTutorPlayCnt(0, v); }},
    {"TTRPLYCNT3", 0, [] { return AppManager::getTutorPlayCnt(3); },
     [](int v) { AppManager::setTutorPlayCnt(3, v); }},
    {"reviewplay", 0, AppManager::getReviewPlayCnt, AppManager::setReviewPlayCnt},
    {"cardidx", 0, AppManager::getCardIndex, AppManager::setCardIndex},
    {"USERNWMPADDEVT0", 500, [] { return AppManager::getStageTotalMapCnt(0); },
     [](int v) { AppManager::setStageTotalMapCnt(0, v); }},
    {"FULLADPNT", 0, AppManager::getFullAdPoint, AppManager::setFullAdPoint},
    {"TUTOREND", 0, AppManager::getTutorEnd, AppManager::setTutorEnd},
    {"STGFRSTLVIDX", 0, AppManager::getStageFirstLvIdx, AppManager::setStageFirstLvIdx},
};

TEST_F(SettingsTest, EveryKeyHasItsFallbackAndKeepsWhatItIsGivenAcrossRestarts) {
    for (const auto& s : kBools)
        EXPECT_EQ(s.get(), s.fallback) << s.key;
    for (const auto& s : kInts)
        EXPECT_EQ(s.get(), s.fallback) << s.key;

    for (const auto& s : kBools)
        s.set(!s.fallback);
    // Each integer gets its own value, from 7 for plcnt to 15 for STGFRSTLVIDX, so two settings
    // sharing one key would show up as a mismatch.
    int value = 7;
    for (const auto& s : kInts)
        s.set(value++);
    engine::SettingsStore::destroyInstance(); // reopened from the file on next use

    for (const auto& s : kBools) {
        EXPECT_EQ(s.get(), !s.fallback) << s.key;
        EXPECT_EQ(engine::SettingsStore::getInstance()->getBool(s.key, s.fallback), !s.fallback) << s.key;
    }
    value = 7;
    for (const auto& s : kInts) {
        EXPECT_EQ(s.get(), value) << s.key;
        // Reading the raw key pins its spelling, which a getter and setter agreeing on another
        // name would hide. The default of -1 cannot be mistaken for a value stored here.
        EXPECT_EQ(engine::SettingsStore::getInstance()->getInt(s.key, -1), value) << s.key;
        ++value;
    }
}

TEST_F(SettingsTest, IndexedKeysFollowTheirOwnRules) {
    AppManager::setStageTotalMapCnt(1, 500);
    // Under index 1 a stored 500 reads back as 0 while the key still holds 500, so the change is
    // made on reading. Index -1, never written, gives 500.
    EXPECT_EQ(AppManager::getStageTotalMapCnt(1), 0);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getInt("USERNWMPADDEVT1", -1), 500);
    EXPECT_EQ(AppManager::getStageTotalMapCnt(-1), 500);

    AppManager::setTutorPlayCnt(2, 9);
    // Index 2 is left out of the total: its 9 leaves 0, and the others give 1 + 2 + 4 = 7.
    EXPECT_EQ(AppManager::getTutorTotalPlayCnt(), 0);
    AppManager::setTutorPlayCnt(0, 1);
    AppManager::setTutorPlayCnt(1, 2);
    AppManager::setTutorPlayCnt(3, 4);
    EXPECT_EQ(AppManager::getTutorTotalPlayCnt(), 7);
}

TEST_F(SettingsTest, ASetterFollowedByAKillKeepsTheNewValue) {
    // The test reads no setting in the parent before the fork, so what it sees afterwards is what
    // the child left on disk. SIGKILL lets no destructor or exit handler run, which means the
    // setters themselves must have written the values.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AppManager::setCardIndex(3);
        AppManager::setSoundOn(false);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(AppManager::getCardIndex(), 3);
    EXPECT_FALSE(AppManager::getSoundOn());
}

} // namespace
