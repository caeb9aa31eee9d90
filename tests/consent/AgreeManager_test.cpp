// The terms decision at start and the policy-version check, with a clock of the test's own.
#include "support/AppFixture.h"

#include "consent/AgreeManager.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using engine::SettingsStore;
using testsupport::LoopbackHttpServer;
// A fixed present, so that an age such as kNow - 7 * kDay falls exactly on a day limit and does
// not drift with the real clock.
constexpr int64_t kNow = 1800000000;
constexpr int64_t kDay = 86400;

class AgreeManagerTest : public testsupport::AppFixture {
protected:
    // The base set-up runs before the answers are given and the base tear-down comes last. A
    // Korean device is the default; a test that needs another answer overwrites it before it first
    // asks for the manager.
    void SetUp() override {
        AppFixture::SetUp();
        AgreeManager::setClock([] { return kNow; });
        host->answer("agm_getLanguage", std::string("ko_KR"));
        host->answer("agm_getPackage", std::string("com.kelvra.velumi"));
    }
    void TearDown() override {
        // The manager goes before the clock it was given is taken back, and the client goes too,
        // so that no request or decision reaches the next test.
        AgreeManager::closeInstance();
        AgreeManager::setClock(nullptr);
        engine::HttpClient::destroyInstance();
        AppFixture::TearDown();
    }
    static SettingsStore* settings() { return SettingsStore::getInstance(); }
    // Puts the settings in the state an earlier start would have left. Call it before
    // is_AgreeSceneView, which decides from these values.
    void saved(const std::string& time, int version, int days) {
        settings()->setText(AgreeManager::kSaveTimeKey, time);
        settings()->setInt(AgreeManager::kPolicyVerKey, version);
        settings()->setInt(AgreeManager::kCheckDaysKey, days);
    }
    void settle() {
        // Stops as soon as no request is pending, and after 120 passes at the latest, about 1.2
        // seconds of sleep. The sleep gives the loopback server real time to answer in.
        for (int i = 0; i < 120 && engine::HttpClient::getInstance()->pendingCount() > 0; ++i) {
            step();
            usleep(10000);
        }
        step();
    }
};

TEST_F(AgreeManagerTest, OnlyKoreanDevicesAreAsked) {
    host->answer("agm_getLanguage", std::string("en_US"));
    EXPECT_FALSE(AgreeManager::getInstance()->is_AgreeSceneView());
    EXPECT_FALSE(settings()->has(AgreeManager::kSaveTimeKey));
}

TEST_F(AgreeManagerTest, TheSavedCheckDecidesScreenAndFetch) {
    struct Case {
        std::string saveTime;
        int version;
        bool screen;
        bool fetch;
    };
    const std::string sixDays = std::to_string(kNow - 6 * kDay), sevenDays = std::to_string(kNow - 7 * kDay);
    // With a limit of 7 days, an age of six days is still fresh and exactly seven is due for a
    // fetch, though without the screen. A time that is not a number counts like a missing one, and
    // version 0 asks again even when the time is fresh.
    for (const Case& c : {Case{"", 0, true, true}, Case{sixDays, 20220101, false, false},
                          Case{sevenDays, 20220101, false, true}, Case{"soon", 20220101, true, true},
                          Case{sixDays, 0, true, true}}) {
        int requests = 0;
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
            ++requests;
            LoopbackHttpServer::Reply reply;
            reply.status = r.path == AgreeManager::kPolicyPath ? 200 : 404;
            reply.body = R"({"version": 20220101, "chkday": 7})";
            return reply;
        });
        // The address belongs to this case's server, so it has to be stored before the manager
        // makes its decision.
        settings()->setText(AgreeManager::kCdnKey, server.url(""));
        saved(c.saveTime, c.version, 7);
        EXPECT_EQ(AgreeManager::getInstance()->is_AgreeSceneView(), c.screen) << c.saveTime;
        settle();
        EXPECT_EQ(requests > 0, c.fetch) << c.saveTime;
        // Both singletons go while the server still exists, and the next case then decides from
        // its own settings.
        AgreeManager::closeInstance();
        engine::HttpClient::destroyInstance();
    }
}

TEST_F(AgreeManagerTest, ANewPolicyVersionBringsTheScreenBackNextStart) {
    saved(std::to_string(kNow - 7 * kDay), 20220101, 7);
    AgreeManager* manager = AgreeManager::getInstance();
    EXPECT_FALSE(manager->is_AgreeSceneView());
    manager->json_proc(R"({"version": 20230101, "chkday": 7})");
    // The file's 20230101 differs from the saved 20220101, so the stored version drops to 0. The
    // save time has just become kNow, an age of zero days, so it is the 0 alone that brings the
    // screen back below.
    EXPECT_EQ(settings()->getInt(AgreeManager::kPolicyVerKey, -1), 0);
    EXPECT_EQ(settings()->getText(AgreeManager::kSaveTimeKey, ""), std::to_string(kNow));
    AgreeManager::closeInstance();
    EXPECT_TRUE(AgreeManager::getInstance()->is_AgreeSceneView());
}

TEST_F(AgreeManagerTest, AgreeingStoresTheFilesValuesOrTheDefaults) {
    AgreeManager* manager = AgreeManager::getInstance();
    ASSERT_TRUE(manager->is_AgreeSceneView());
    manager->cdn_data_save(); // before any file
    EXPECT_EQ(settings()->getInt(AgreeManager::kPolicyVerKey, 0), AgreeManager::kDefaultPolicyVer);
    EXPECT_EQ(settings()->getInt(AgreeManager::kCheckDaysKey, 0), AgreeManager::kDefaultCheckDays);
    manager->json_proc(R"({"version": 5})"); // late: only the time is rewritten
    EXPECT_EQ(settings()->getInt(AgreeManager::kPolicyVerKey, 0), AgreeManager::kDefaultPolicyVer);

    AgreeManager::closeInstance();
    // Taking away the time is enough to be asked again, although version and days are still
    // stored.
    settings()->remove(AgreeManager::kSaveTimeKey);
    manager = AgreeManager::getInstance();
    ASSERT_TRUE(manager->is_AgreeSceneView());
    manager->json_proc(R"({"version": 5})"); // "chkday" missing reads 7
    // Text that does not parse leaves the values of the file before it in place: 5 and 7 are what
    // gets saved.
    manager->json_proc("not json");
    manager->cdn_data_save();
    EXPECT_EQ(settings()->getInt(AgreeManager::kPolicyVerKey, 0), 5);
    EXPECT_EQ(settings()->getInt(AgreeManager::kCheckDaysKey, 0), 7);
}

TEST_F(AgreeManagerTest, PageAddressesEncodeThePackageName) {
    // A raw & would end the game parameter early, so it has to arrive as %26, and the space as
    // %20.
    host->answer("agm_getPackage", std::string("a b&c"));
    settings()->setText(AgreeManager::kPolicyWebKey, "https://policy.invalid");
    AgreeManager* manager = AgreeManager::getInstance();
    manager->is_AgreeSceneView();
    EXPECT_EQ(manager->pageUrl("/terms"), "https://policy.invalid/terms?game=a%20b%26c&lang=ko&os=aos");
    // The same manager answers differently after this change, so the base address is read at the
    // call. An empty base gives an empty address, not a bare path.
    settings()->setText(AgreeManager::kPolicyWebKey, "");
    EXPECT_EQ(manager->pageUrl("/personal"), "");
}

} // namespace
