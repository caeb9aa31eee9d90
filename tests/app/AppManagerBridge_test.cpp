/*
 * Texts from the host wait in AppManager's static queue until a timer step takes one out, parses
 * it as JSON, and updates the core or calls the registered listeners. BridgeTest feeds raw texts
 * through the native entry point, while LobbyCoreTest puts a desktop host with a scripted service
 * behind the core, so that commands go out and answers come back into the same queue. Delivering
 * only queues: a test has to advance the clock before it looks at listeners or core state. The
 * queue does not belong to a core instance, so texts can arrive before one is started.
 */
#include "support/AppFixture.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "host/DesktopHost.h"
#include "host/NativeMethods.h"
#include "host/RecordingGameService.h"
#include "online/MatchMessage.h"
#include "online/RoomEvent.h"
#include "rules/PlayerDataInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each callback down as one string, so a single comparison checks which events came, with
// what text and in what order.
struct Listener : KvPlayGameListener {
    std::vector<std::string> events;
    // Runs inside the login callback, which lets a test change the listener list while the core is
    // still walking it.
    std::function<void()> onFirstLogin;
    void onLoginSuccess() override {
        events.push_back("loginSuccess");
        if (onFirstLogin) {
            // Taken out and cleared before the call, so a second login event cannot run it again.
            // A moved-from std::function has no guaranteed state, hence the explicit nullptr.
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
    // Goes in by the function the platform side calls, so the test covers the whole route into the
    // queue.
    void deliver(const std::string& text) {
        Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(text.c_str());
    }
    // One dispatch step per 0.02 s timer firing.
    void dispatchAll() { advance(0.5f); }
};

// Twelve texts go in and six events come out. The others must leave the queue without an event and
// without stopping those behind them.
TEST_F(BridgeTest, HostTextsReachEveryListenerInOrderOnePerStep) {
    deliver(R"({"cmd": "onmessage", "rmsg": "queued before start"})");
    AppManager* core = start();
    Listener screen;
    core->addKvPlayGameListener(&screen);
    // The mixed case is deliberate: command names match whatever their case, so this counts as
    // googlelogin.
    deliver(R"({"cmd": "GoogleLogin", "ret_code": "0"})");
    deliver(R"({"cmd": "onerror", "rmsg": "oops"})");
    deliver(R"({"cmd": "googleinviteed"})");
    deliver(R"({"cmd": "onsetdata", "rmsg": "room"})");
    // Code 2 is neither success nor failure to the listeners: no event follows, and the earlier
    // sign-in stands.
    deliver(R"({"cmd": "googlelogin", "ret_code": "2"})");
    // A logout that fails leaves m_signedIn true, as checked below.
    deliver(R"({"cmd": "googlelogout", "ret_code": "50001"})");
    // From here on nothing may reach a listener: a text that does not parse, a command that is a
    // number, an array at the top, an unknown command and nesting that is too deep.
    deliver("not json");
    deliver(R"({"cmd": 5})");
    deliver(R"(["onmessage"])");
    deliver(R"({"cmd": "unknown"})");
    deliver(std::string(100000, '{')); // deeper than the JSON reader goes
    // One interval handles one text, although eleven more are waiting.
    step(1, AppManager::kMessageInterval);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:queued before start"}));
    // Half a second has room for about 25 firings of 0.02 s, enough for the eleven texts left.
    dispatchAll();
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"message:queued before start", "loginSuccess", "error:oops",
                                        "invited", "setData:room", "logoutFail"}));
    EXPECT_TRUE(core->m_signedIn);
    EXPECT_TRUE(core->m_invitePending);
    EXPECT_TRUE(AppManager::s_kvPlayGameMessageArr.empty());
}

// The queue holds ping, ping, other, ping and the listener hears ping, other. The last ping is
// dropped too, so duplicates are found across the queue and not just between neighbours.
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

// The pause holds back every text here, nboplay included, so m_promoHidden is still true after the
// first round. Once the pause ends, ret_code 1 clears the flag, and the listener records nothing
// for it.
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

// The list grows while it is being walked: title's callback adds play, and play must still get
// this login. The walk therefore has to survive the insertion and go on to the new end.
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
    // The one that remains was not added by this test.
    EXPECT_EQ(core->getKvPlayGameListener()->size(), 1u);
}

// No core is running, so nothing drains the queue. The texts are all the same and still fill it,
// which shows that setGameMessage does not merge duplicates itself; that happens later, on
// dispatch.
TEST_F(BridgeTest, TheQueueIsBounded) {
    for (size_t i = 0; i < AppManager::kMaxQueuedMessages + 10; ++i)
        AppManager::setGameMessage("{}");
    EXPECT_EQ(AppManager::s_kvPlayGameMessageArr.size(), AppManager::kMaxQueuedMessages);
    // The queue is static and would carry these texts over into whatever runs next in the process.
    AppManager::s_kvPlayGameMessageArr.clear();
}

} // namespace

namespace {

// The core behind the desktop host with a scripted game service, as the desktop game runs it.
class LobbyCoreTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        DesktopHost::Config config;
        config.dataDir = dir.str();
        desktop = std::make_unique<DesktopHost>(config);
        desktop->setGameService(&service);
    }
    // Reverse of SetUp: the desktop host goes first, while the service and the data folder it was
    // given still exist.
    void TearDown() override {
        desktop.reset();
        BridgeTest::TearDown();
    }
    // Room events arrive as onsetdata and the opponent's texts as onmessage; each payload is JSON
    // text inside the outer message.
    void room(const Json::Value& event) { service.deliver("onsetdata", "0", RoomEvent::write(event)); }
    void peer(const Json::Value& message) { service.deliver("onmessage", "0", MatchMessage::write(message)); }

    // Declared before desktop, so it is destroyed after the host that was handed its address.
    RecordingGameService service;
    std::unique_ptr<DesktopHost> desktop;
};

// Sending from a listener makes the service queue an answer while the dispatch is still running. A
// lock held across the listener calls would deadlock here.
TEST_F(LobbyCoreTest, AHostAnsweringOnTheGameThreadDoesNotBlockTheDispatch) {
    AppManager* core = start();
    // The service answers every message at once, from inside the command, on the game thread.
    service.react([&](const Json::Value& command) {
        if (command["cmd"].asString() == "sndmsg") service.deliver("onmessage", "0", "answer");
    });
    Listener screen;
    struct Sender : Listener {
        void onMessage(const std::string& t) override {
            Listener::onMessage(t);
            // Answers only the question. The service's answer comes through here too, and replying
            // to it would start an endless exchange.
            if (t == "question") AppManager::sendMatchMessage(MatchMessage::bare(MatchMessage::Kind::Ping));
        }
    } sender;
    core->addKvPlayGameListener(&sender);
    core->addKvPlayGameListener(&screen);
    deliver(R"({"cmd": "onmessage", "rmsg": "question"})");
    deliver(R"({"cmd": "onmessage", "rmsg": "later"})");
    dispatchAll();
    // The answer queued during the dispatch is handled after what was already waiting.
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"message:question", "message:later", "message:answer"}));
}

// setMy fills the player's side, sendMyData the opponent's details, and setOpp names the opponent,
// opens the room and makes the core send its own record once.
TEST_F(LobbyCoreTest, TheCoreKeepsBothIdentitiesAndAnswersSetoppWithItsRecord) {
    AppManager* core = start("en_US", "kr");
    core->m_myInfo->m_wins = 4;
    core->m_myInfo->m_losses = 2;
    room(RoomEvent::setMy("Me", "Me Real", "g-me", "p12"));
    // The name in the peer's message does not last: the opponent ends up with the one the room
    // gives in setOpp.
    peer(MatchMessage::sendMyData("ignored", "Opp Real", "g-opp", "p19"));
    room(RoomEvent::setOpp("Opp"));
    dispatchAll();
    EXPECT_EQ(core->m_myInfo->m_name, "Me");
    EXPECT_EQ(core->m_myInfo->m_text1, "Me Real");
    EXPECT_EQ(core->m_myInfo->m_text3, "g-me");
    EXPECT_EQ(core->m_myInfo->m_text4, "p12");
    EXPECT_EQ(core->m_myInfo->m_country, "kr");
    EXPECT_EQ(core->m_oppInfo->m_name, "Opp");
    EXPECT_EQ(core->m_oppInfo->m_text1, "Opp Real");
    EXPECT_EQ(core->m_oppInfo->m_text4, "p19");
    EXPECT_TRUE(core->m_roomReady);

    const auto sent = service.sentMessages();
    // Asserted, not just expected, because sent[0] is read next.
    ASSERT_EQ(sent.size(), 1u);
    const auto record = MatchMessage::read(sent[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, MatchMessage::Kind::SendSaveData);
    EXPECT_EQ(record->win, 4);
    EXPECT_EQ(record->lose, 2);
    EXPECT_EQ(record->ver, 1);
    EXPECT_EQ(record->country, "kr");

    // The opponent's record goes to m_oppInfo; the player's own wins and losses are a separate
    // object.
    peer(MatchMessage::sendSaveData(9, 3, "us"));
    dispatchAll();
    EXPECT_EQ(core->m_oppInfo->m_wins, 9);
    EXPECT_EQ(core->m_oppInfo->m_losses, 3);
    room(RoomEvent::bare(RoomEvent::Kind::OppOut));
    dispatchAll();
    EXPECT_FALSE(core->m_roomReady);
}

TEST_F(LobbyCoreTest, MalformedTextsChangeNothingAtTheCore) {
    AppManager* core = start();
    // Known good values first, so that a bad text applied even in part would show as a change.
    room(RoomEvent::setMy("Me", "R", "i", "p1"));
    peer(MatchMessage::sendSaveData(5, 6, "us"));
    dispatchAll();
    // Each text breaks one thing: no JSON, a string for a number, a number beyond int, an array or
    // number for a string, a value that is no record, a missing value, and an rmsg that is not
    // text. The inner quotes are escaped because rmsg carries JSON as a string.
    const std::string cases[] = {
        R"({"cmd": "onmessage", "rmsg": "not json"})",
        R"({"cmd": "onmessage", "rmsg": "{\"cmd\": \"sendsavedata\", \"win\": \"100\"}"})",
        R"({"cmd": "onmessage", "rmsg": "{\"cmd\": \"sendsavedata\", \"win\": 1e12}"})",
        R"({"cmd": "onmessage", "rmsg": "{\"cmd\": \"sendmydata\", \"parid\": [1]}"})",
        R"({"cmd": "onsetdata", "rmsg": "{\"setdatacom\": \"setmy\", \"name\": 3}"})",
        R"({"cmd": "onsetdata", "rmsg": "{\"setdatacom\": \"checksavedata\", \"value\": \"not a record\"}"})",
        R"({"cmd": "onsetdata", "rmsg": "{\"setdatacom\": \"setsavedata\"}"})",
        R"({"cmd": "onsetdata", "rmsg": 5})",
    };
    for (const auto& text : cases)
        deliver(text);
    dispatchAll();
    EXPECT_EQ(core->m_myInfo->m_name, "Me");
    EXPECT_EQ(core->m_oppInfo->m_wins, 5);
    EXPECT_EQ(core->m_oppInfo->m_losses, 6);
    EXPECT_EQ(core->m_oppInfo->m_text4, "");
    // A bad checksavedata must not draw a reply either.
    EXPECT_TRUE(service.sentMessages().empty());
}

// A bare save index from the service would wipe wins, items and stages and, stuck at the top,
// block every later sync: only a whole record replaces the player's progress.
TEST_F(LobbyCoreTest, APartialSaveRecordFromTheServiceChangesNothing) {
    AppManager* core = start();
    core->m_saveData->setWin(3);
    core->m_saveData->setItemCnt(9);
    const int64_t index = core->m_saveData->getSaveIdx();
    // The index is the largest int64_t, so a test for "newer" alone would let this record in.
    room(RoomEvent::checkSaveData(R"({"m_saveIdx":9223372036854775807})"));
    dispatchAll();
    EXPECT_EQ(core->m_saveData->getWin(), 3);
    EXPECT_EQ(core->m_saveData->getItemCnt(), 9);
    EXPECT_EQ(core->m_saveData->getSaveIdx(), index);
}

TEST_F(LobbyCoreTest, ANewerSaveRecordFromTheServiceIsKeptAndSaved) {
    AppManager* core = start();
    SaveData other;
    // Five ahead of the core's own index, which makes this the newer record.
    other.setSaveIdx(core->m_saveData->getSaveIdx() + 5);
    other.setWin(42);
    room(RoomEvent::checkSaveData(other.toJsonStr()));
    dispatchAll();
    EXPECT_EQ(core->m_saveData->getWin(), 42);
    SaveData reloaded;
    // Read back from disk, since the value in memory would not prove that the record was saved.
    SaveFile::load(reloaded);
    EXPECT_EQ(reloaded.getWin(), 42);

    // Hands the record to the service as changejavadata; applied to an empty SaveData, it must
    // give the same index and wins.
    core->setMyWinLose();
    const auto handed = service.commandsOf("changejavadata");
    ASSERT_EQ(handed.size(), 1u);
    SaveData copy;
    EXPECT_EQ(copy.setData(handed[0]["value"].asString()), SaveData::ApplyResult::Applied);
    EXPECT_EQ(copy.getSaveIdx(), core->m_saveData->getSaveIdx());
    EXPECT_EQ(copy.getWin(), 42);
}

} // namespace
