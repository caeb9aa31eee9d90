#include "support/AppFixture.h"

#include "host/NativeMethods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener : KvPlayGameListener {
    std::vector<std::string> events;
    std::function<void()> onFirstLogin;
    void onLoginSuccess() override {
        events.push_back("loginSuccess");
        if (onFirstLogin) {
            auto f = std::move(onFirstLogin);
            onFirstLogin = nullptr;
            f();
        }
    }
    void onLoginFail() override { events.push_back("loginFail"); }
    void onLogoutSuccess() override { events.push_back("logoutSuccess"); }
    void onLogoutFail() override { events.push_back("logoutFail"); }
    void onLoginInvited() override { events.push_back("loginInvited"); }
    void onInvited() override { events.push_back("invited"); }
    void onError(const std::string& t) override { events.push_back("error:" + t); }
    void onMessage(const std::string& t) override { events.push_back("message:" + t); }
    void onSetData(const std::string& t) override { events.push_back("setData:" + t); }
};

class BridgeTest : public testsupport::AppFixture {
protected:
    void deliver(const std::string& text) {
        Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(text.c_str());
    }
    // One dispatch step per 0.02 s timer firing.
    void dispatchAll() { advance(0.5f); }
};

TEST_F(BridgeTest, HostTextsReachEveryListenerInOrderOnePerStep) {
    deliver(R"({"cmd": "onmessage", "rmsg": "queued before start"})");
    AppManager* core = start();
    Listener screen;
    core->addKvPlayGameListener(&screen);
    deliver(R"({"cmd": "GoogleLogin", "ret_code": "0"})");
    deliver(R"({"cmd": "onerror", "rmsg": "oops"})");
    deliver(R"({"cmd": "googleinviteed"})");
    deliver(R"({"cmd": "onsetdata", "rmsg": "room"})");
    deliver(R"({"cmd": "googlelogin", "ret_code": "2"})");
    deliver(R"({"cmd": "googlelogout", "ret_code": "50001"})");
    deliver("not json");
    deliver(R"({"cmd": 5})");
    deliver(R"(["onmessage"])");
    deliver(R"({"cmd": "unknown"})");
    deliver(std::string(100000, '{')); // deeper than the JSON reader goes
    step(1, AppManager::kMessageInterval);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:queued before start"}));
    dispatchAll();
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"message:queued before start", "loginSuccess", "error:oops",
                                        "invited", "setData:room", "logoutFail"}));
    EXPECT_TRUE(core->m_signedIn);
    EXPECT_TRUE(core->m_invitePending);
    EXPECT_TRUE(AppManager::s_kvPlayGameMessageArr.empty());
}

TEST_F(BridgeTest, IdenticalTextsQueuedTogetherAreHandledOnce) {
    AppManager* core = start();
    Listener screen;
    core->addKvPlayGameListener(&screen);
    const std::string text = R"({"cmd": "onmessage", "rmsg": "ping"})";
    deliver(text);
    deliver(text);
    deliver(R"({"cmd": "onmessage", "rmsg": "other"})");
    deliver(text);
    dispatchAll();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:ping", "message:other"}));
}

TEST_F(BridgeTest, PausedMessagesWaitAndPromotionFlagNeedsNoListener) {
    AppManager* core = start();
    Listener screen;
    core->addKvPlayGameListener(&screen);
    core->m_messagesPaused = true;
    deliver(R"({"cmd": "onmessage", "rmsg": "1"})");
    deliver(R"({"cmd": "onmessage", "rmsg": "2"})");
    deliver(R"({"cmd": "nboplay", "ret_code": "1"})");
    dispatchAll();
    EXPECT_TRUE(screen.events.empty());
    EXPECT_TRUE(core->m_promoHidden);
    core->m_messagesPaused = false;
    dispatchAll();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:1", "message:2"}));
    EXPECT_FALSE(core->m_promoHidden);
}

TEST_F(BridgeTest, AListenerAddedDuringAWalkHearsTheSameEvent) {
    AppManager* core = start();
    Listener title, play;
    title.onFirstLogin = [&] { core->addKvPlayGameListener(&play); };
    core->addKvPlayGameListener(&title);
    deliver(R"({"cmd": "googlelogin", "ret_code": "0"})");
    dispatchAll();
    EXPECT_EQ(title.events, (std::vector<std::string>{"loginSuccess"}));
    EXPECT_EQ(play.events, (std::vector<std::string>{"loginSuccess"}));
    core->removeKvPlayGameListener(&play);
    core->removeKvPlayGameListener(&title);
    EXPECT_EQ(core->getKvPlayGameListener()->size(), 1u);
}

TEST_F(BridgeTest, TheQueueIsBounded) {
    for (size_t i = 0; i < AppManager::kMaxQueuedMessages + 10; ++i)
        AppManager::setGameMessage("{}");
    EXPECT_EQ(AppManager::s_kvPlayGameMessageArr.size(), AppManager::kMaxQueuedMessages);
    AppManager::s_kvPlayGameMessageArr.clear();
}

} // namespace
