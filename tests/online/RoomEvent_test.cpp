/*
 * Checks the text form of room events in both directions: events built in code are written out and
 * read back with their members intact, and hand-written JSON covers long names, unfamiliar event
 * names and input that must be refused. A refusal shows as an empty result, so each result is
 * tested before its members are used.
 */
#include "online/PeerText.h"
#include "online/RoomEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = RoomEvent::Kind;

TEST(RoomEvent, EventsReadWithTheirMembers) {
    const auto my = RoomEvent::read(RoomEvent::write(RoomEvent::setMy("Ann", "Ann Real", "g1", "p12")));
    ASSERT_TRUE(my);
    EXPECT_EQ(my->kind, Kind::SetMy);
    EXPECT_EQ(my->name, "Ann");
    EXPECT_EQ(my->realname, "Ann Real");
    EXPECT_EQ(my->id, "g1");
    EXPECT_EQ(my->parid, "p12");

    // 200 bytes go in and only the first PeerText::kMaxNameBytes come out: read() cuts a long name
    // and still accepts the event.
    const auto opp =
        RoomEvent::read(R"({"setdatacom": "SetOpp", "name": ")" + std::string(200, 'b') + R"("})");
    ASSERT_TRUE(opp);
    EXPECT_EQ(opp->kind, Kind::SetOpp);
    EXPECT_EQ(opp->name, std::string(PeerText::kMaxNameBytes, 'b'));

    // A save record is far longer than any other text and is kept whole.
    const std::string record = R"({"SVDT_SVIDX": 3, "pad": ")" + std::string(200000, 'x') + R"("})";
    const auto save = RoomEvent::read(RoomEvent::write(RoomEvent::checkSaveData(record)));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->kind, Kind::CheckSaveData);
    EXPECT_EQ(save->value, record);

    for (Kind kind : {Kind::DisconRoom, Kind::OppOut, Kind::MyOutEnd, Kind::GameStart, Kind::SetSaveData}) {
        const auto e = RoomEvent::read(RoomEvent::write(RoomEvent::bare(kind)));
        ASSERT_TRUE(e) << RoomEvent::eventName(kind);
        EXPECT_EQ(e->kind, kind);
    }
    // A well-formed event with an unfamiliar name is still accepted, as Kind::Unknown, so refusal
    // is kept for broken input.
    const auto unknown = RoomEvent::read(R"({"setdatacom": "weather"})");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind, Kind::Unknown);
}

TEST(RoomEvent, MalformedEventsAreRefused) {
    // The 3000 brackets are well under the size limit, since the longer record above is accepted,
    // so they have to fail on their structure.
    const std::string cases[] = {
        "",
        "setmy",
        R"(["setmy"])",
        R"({"cmd": "setmy"})",
        R"({"setdatacom": 3})",
        R"({"setdatacom": "setmy", "parid": 12})",
        R"({"setdatacom": "setopp", "name": ["a"]})",
        R"({"setdatacom": "checksavedata", "value": {"SVDT_SVIDX": 3}})",
        std::string(RoomEvent::kMaxBytes + 1, ' '),
        std::string(3000, '['),
    };
    for (const auto& text : cases)
        EXPECT_FALSE(RoomEvent::read(text)) << text.substr(0, 60);
}

} // namespace
