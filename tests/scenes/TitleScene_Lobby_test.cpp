// The title screen's part of a match: the room's records, the version check, the dealer choice
// and the switch to the play screen.
#include "support/AppFixture.h"

#include "app/GameApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "online/MatchMessage.h"
#include "online/RoomEvent.h"
#include "play/PlayScene.h"
#include "rules/PlayerDataInfo.h"
#include "scenes/TitleScene.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

namespace {

// The helpers feed the title its incoming messages, room events and the opponent's, and read its
// answers back from the calls the recording host kept; advance() in between gives the title frames
// to react.
class TitleMatchStartTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(GameApp::searchPathsFor("en"));
        // m_gamemode is static and outlives a test, so it is cleared here lest a mode left by an
        // earlier match satisfy a later check.
        PlayScene::m_gamemode = 0;
    }
    TitleScene* open() {
        // start() comes first because it supplies the core whose record is filled in; 3 wins and 1
        // loss are our side of the dealer choice.
        AppManager* core = start();
        core->m_myInfo->m_wins = 3;
        core->m_myInfo->m_losses = 1;
        runScene(TitleScene::scene());
        auto* title = dynamic_cast<TitleScene*>(director()->getRunningScene()->getChildren().front());
        advance(0.1f);
        return title;
    }
    void room(const Json::Value& event) {
        // The inner message travels as a string inside the outer JSON: toStyledString() quotes and
        // escapes it, and without that its own quotes would break the outer text.
        AppManager::setGameMessage(R"({"cmd": "onsetdata", "rmsg": )" +
                                   Json::Value(RoomEvent::write(event)).toStyledString() + "}");
    }
    void peer(const Json::Value& message) {
        AppManager::setGameMessage(R"({"cmd": "onmessage", "rmsg": )" +
                                   Json::Value(MatchMessage::write(message)).toStyledString() + "}");
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& call : host->callsOf("kvPlayGameMessage")) {
            Json::Value v;
            // Calls without arguments, or whose text is no JSON object, are skipped; an object
            // without "cmd" adds an empty string.
            if (!call.args.empty() && JsonText::parse(std::get<std::string>(call.args[0]), v) && v.isObject())
                out.push_back(v["cmd"].asString());
        }
        return out;
    }
    bool sent(const std::string& cmd) const {
        // commands() builds a new vector on every call, so one copy is kept for begin() and end()
        // to belong together.
        const auto c = commands();
        return std::find(c.begin(), c.end(), cmd) != c.end();
    }
    bool onPlayScreen() const { return director()->getRunningScene()->getName() == "PlayScene"; }
};

TEST_F(TitleMatchStartTest, ARoomsRecordsLeadIntoTheMatchWithTheLowerRankedPlayerDealing) {
    open();
    room(RoomEvent::setMy("Me", "Me Real", "g1", "p12"));
    peer(MatchMessage::sendMyData("", "Opp Real", "g2", "p19"));
    room(RoomEvent::setOpp("Opp"));
    advance(0.2f);
    EXPECT_TRUE(sent("sndmsg")); // our record, on "setopp"
    Json::Value record = MatchMessage::sendSaveData(3, 0, "kr");
    peer(record);
    advance(1.0f);
    AppManager* core = AppManager::sharedAppManager();
    EXPECT_TRUE(core->m_isDealer); // 3 wins each, one loss here and none there
    EXPECT_EQ(core->m_oppInfo->m_country, "kr");
    EXPECT_EQ(PlayScene::m_gamemode, PlayScene::MODE_ONLINE);
    EXPECT_TRUE(sent("gamestart"));
    EXPECT_TRUE(onPlayScreen());
}

TEST_F(TitleMatchStartTest, RecordsThatStartNoMatch) {
    // `announced` says whether "setopp" comes before the record; `leaves` is expected of both
    // "leavematch" and the popup. The last row has version 1, so that only the missing "setopp"
    // holds the match back.
    const struct {
        const char* what;
        int ver;
        bool announced;
        bool leaves;
    } cases[] = {
        {"a newer protocol is refused", 2, true, true},
        {"no version is ignored", 0, true, false},
        {"a record after a finished game: the room is gone", 1, false, false},
    };
    for (const auto& c : cases) {
        // The framework has already called SetUp() and calls TearDown() after the body, so each
        // round tears down first and sets up again, which keeps the pairs balanced and one case's
        // state out of the next.
        TearDown();
        SetUp();
        TitleScene* title = open();
        if (c.announced) room(RoomEvent::setOpp("Opp"));
        Json::Value record = MatchMessage::sendSaveData(1, 1, "us");
        record["ver"] = c.ver;
        peer(record);
        advance(1.0f);
        EXPECT_FALSE(onPlayScreen()) << c.what;
        EXPECT_FALSE(sent("gamestart")) << c.what;
        EXPECT_EQ(sent("leavematch"), c.leaves) << c.what;
        EXPECT_EQ(title->isUpLayerExistAndModal(), c.leaves) << c.what; // the version popup
    }
}

TEST_F(TitleMatchStartTest, ARoomEndingBeforeItsMatchShowsAPopupAndOneWhoseMatchWasPlayedDoesNot) {
    for (auto kind : {RoomEvent::Kind::DisconRoom, RoomEvent::Kind::OppOut}) {
        for (const bool announced : {true, false}) {
            TearDown();
            SetUp();
            TitleScene* title = open();
            // Without "setopp" the room is one whose match was played: both players pressed
            // Menu on the result at once, and the other's leaving reaches this title.
            if (announced) room(RoomEvent::setOpp("Opp"));
            room(RoomEvent::bare(kind));
            advance(0.2f);
            // Four rounds: either event shows the popup after "setopp", and neither does without
            // it.
            EXPECT_EQ(title->isUpLayerExistAndModal(), announced) << RoomEvent::eventName(kind);
        }
    }
}

} // namespace
