// The EU check: the country list, and the EU-IP request against a server on 127.0.0.1.
#include "support/AppFixture.h"

#include "consent/GdprManager.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using engine::SettingsStore;
using testsupport::LoopbackHttpServer;

class GdprManagerTest : public testsupport::AppFixture {
protected:
    void TearDown() override {
        GdprManager::purgeGdprManager();
        engine::HttpClient::destroyInstance();
        AppFixture::TearDown();
    }
    GdprManager* check(const std::string& country) {
        host->answer("gdpr_getCountry", country);
        GdprManager* manager = GdprManager::getInstance();
        manager->checkGdprOn();
        return manager;
    }
    bool checkOn() const { return SettingsStore::getInstance()->getBool(GdprManager::kCheckOnKey, true); }
    bool agreeWritten() const { return SettingsStore::getInstance()->has(GdprManager::kAgreeKey); }
    // Frames of simulated time; the check's own time limit counts these, not the clock on the wall.
    void settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            step();
    }
    // Waits in real time, with the game's clock standing still, until the EU-IP server's answer
    // has reached the client; the next frame hands it to the manager.
    static bool answerArrived() {
        engine::HttpClient* http = engine::HttpClient::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (http->completedCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return http->completedCount() > 0;
    }
};

TEST_F(GdprManagerTest, TheCountryListDecides) {
    struct Case {
        const char* country;
        bool eu;
        bool checkStaysOn;
    };
    // The case of the letters does not matter, and GB and Norway count as inside although they are
    // not EU members. A code of one letter is treated as outside, not as missing.
    for (const Case& c : {Case{"de", true, true}, Case{"GB", true, true}, Case{"no", true, true},
                          Case{"US", false, false}, Case{"k", false, false}, Case{"kr", false, false}}) {
        // A result outside the EU stores both keys. Left in place, the stored false would make the
        // following case skip its check.
        SettingsStore::getInstance()->remove(GdprManager::kCheckOnKey);
        SettingsStore::getInstance()->remove(GdprManager::kAgreeKey);
        GdprManager* manager = check(c.country);
        EXPECT_EQ(manager->m_isEu, c.eu) << c.country;
        EXPECT_EQ(checkOn(), c.checkStaysOn) << c.country;
        EXPECT_EQ(agreeWritten(), !c.checkStaysOn) << c.country;
        GdprManager::purgeGdprManager();
    }
    // Once outside the EU, the next start skips the check at once.
    host->answer("gdpr_getCountry", std::string("de"));
    // The host answers "de", which the list would accept, so a false result shows that the stored
    // value is looked at first.
    SettingsStore::getInstance()->setBool(GdprManager::kCheckOnKey, false);
    EXPECT_FALSE(GdprManager::getInstance()->checkGdprOn());
}

TEST_F(GdprManagerTest, WithoutACountryTheEuIpServerDecides) {
    struct Case {
        std::string answer;
        int status;
        int delayMs;
        bool checkStaysOn;
    };
    for (const Case& c : {Case{"n", 200, 0, false}, Case{"No", 200, 0, false}, Case{"yes", 200, 0, true},
                          Case{"Y", 200, 0, true}, Case{"n", 500, 0, true}, Case{"n", 200, 3300, true}}) {
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
            LoopbackHttpServer::Reply reply;
            reply.status = r.method == "POST" && r.path == GdprManager::kEuIpPath ? c.status : 404;
            reply.body = c.answer;
            reply.delayMs = c.delayMs;
            return reply;
        });
        SettingsStore::getInstance()->remove(GdprManager::kCheckOnKey);
        SettingsStore::getInstance()->setText(GdprManager::kServerKey, server.url(""));
        GdprManager* manager = check("NULL");
        EXPECT_TRUE(manager->m_countryMissing);
        // A prompt answer is in hand before the first frame; the late one still comes after the
        // frames have used up the check's three seconds.
        if (c.delayMs == 0) {
            ASSERT_TRUE(answerArrived()) << c.answer << " " << c.status;
        }
        settle(4.0f);
        EXPECT_EQ(checkOn(), c.checkStaysOn) << c.answer << " " << c.status << " " << c.delayMs;
        EXPECT_FALSE(manager->m_ipCheckPending);
        GdprManager::purgeGdprManager();
        engine::HttpClient::destroyInstance();
    }
}

TEST_F(GdprManagerTest, NoServerConfiguredStoresNothing) {
    GdprManager* manager = check("");
    settle(3.5f);
    // A missing key reads as on here, so the agreement key below is the stronger sign that no
    // result was stored.
    EXPECT_TRUE(checkOn());
    EXPECT_FALSE(agreeWritten());
    EXPECT_FALSE(manager->m_ipCheckPending);
}

} // namespace
