/*
 * These tests check how a save record is written to JSON, read back and refused. Most build a
 * document, by changing what toJsonStr() wrote or by hand, feed it to setData() or setCloudData(),
 * and compare the result code and then the record. A refused document must leave the record as it
 * was, so the tests start from values that differ from the incoming ones. setData() needs a higher
 * save index and forgives missing members; setCloudData() also demands a complete record. The
 * helpers parse(), write() and fill() are shared, but each test makes its own records.
 */
#include "app/SaveData.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <limits>
#include <string>
#include <utility>

namespace {

// EXPECT_TRUE only records a failure and carries on, so after bad text the caller still gets a
// value and later checks may fail as well.
Json::Value parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(Json::Reader().parse(text, v));
    return v;
}

std::string write(const Json::Value& v) {
    return Json::FastWriter().write(v);
}

// Leaves the save index alone, so a filled record stays at 0 until the caller sets one. Values sit
// at the edges on purpose: stage 499 is the last of mode 0, 9000000000 does not fit in 32 bits,
// and the login time is negative.
void fill(SaveData& d) {
    d.setWin(7);
    d.setDraw(2);
    d.setLose(3);
    d.setItemZeroTime(1766448000123LL);
    d.setLoginTime(-9000000000LL);
    d.setItemCnt(11);
    d.setQuestIndex(0, 0, 499);
    d.setQuestIndex(3, 0, 1);
    d.setSingleStageStarPoint(0, 0, 12, 3);
    d.setSingleStageScore(0, 0, 12, 9000000000LL);
    d.setSingleStageLocked(0, 0, 499, 1);
    d.setSingleStageCleared(0, 0, 12, 1);
    d.setSingleStageScore(1, 0, 0, 4200);
    d.setSingleStageCleared(3, 0, 0, 1);
}

TEST(SaveData, StartsWithFiveHintsAndNothingElse) {
    SaveData d;
    EXPECT_EQ(d.getItemCnt(), 5);
    EXPECT_EQ(d.getSaveIdx(), 0);
    EXPECT_EQ(d.getWin(), 0);
    EXPECT_EQ(d.getSingleStageLocked(0, 0, 1), 0);
}

TEST(SaveData, DocumentHoldsEveryEntryInOrderAndRoundTrips) {
    SaveData d;
    fill(d);
    d.setSaveIdx(41);
    // Parsing the text again checks member names and entry order, which a round trip through
    // SaveData alone could not show if writer and reader were wrong in the same way.
    const Json::Value doc = parse(d.toJsonStr());
    EXPECT_EQ(doc["questidxcnt"].asInt(), 4);
    ASSERT_EQ(doc["questidxlist"].size(), 4u);
    // Mode 0 has 500 stages and modes 1 to 3 have one each, which gives 503. Entries are written
    // in mode order, so index 500 is mode 1 and index 502 is mode 3.
    EXPECT_EQ(doc["levelStageDataListCnt"].asInt(), 503);
    ASSERT_EQ(doc["levelStageDataList"].size(), 503u);
    EXPECT_EQ(doc["questidxlist"][3]["mode"].asInt(), 3);
    const Json::Value& stages = doc["levelStageDataList"];
    EXPECT_EQ(stages[12]["stage"].asInt(), 12);
    EXPECT_EQ(stages[12]["score"].asInt64(), 9000000000LL);
    EXPECT_EQ(stages[500]["mode"].asInt(), 1);
    EXPECT_EQ(stages[502]["mode"].asInt(), 3);
    EXPECT_EQ(stages[502]["clred"].asInt(), 1);
    EXPECT_EQ(stages[13]["star"].asInt(), 0); // never set, still written
    EXPECT_EQ(doc["logtime"].asInt64(), -9000000000LL);

    SaveData copy;
    ASSERT_EQ(copy.setData(d.toJsonStr()), SaveData::ApplyResult::Applied);
    // Comparing the two texts covers every written field at once, including those without a check
    // of their own here.
    EXPECT_EQ(copy.toJsonStr(), d.toJsonStr());
    EXPECT_EQ(copy.getSaveIdx(), 41);
    EXPECT_EQ(copy.getItemCnt(), 11);
    EXPECT_EQ(copy.getSingleStageLocked(0, 0, 499), 1);
}

// The index must be strictly higher: 5 over 5 is refused, while -2 over -3 is accepted. The pairs
// around 9000000000 would go wrong if the index were cut to 32 bits.
TEST(SaveData, OnlyADocumentWithAHigherSaveIndexReplacesTheRecord) {
    struct Case {
        int64_t current;
        int64_t incoming;
        bool applied;
    } cases[] = {
        {0, 1, true},   {5, 6, true},   {5, 5, false},           {5, 4, false},
        {0, -1, false}, {-3, -2, true}, {0, 9000000000LL, true}, {9000000000LL, 8999999999LL, false}};
    for (const auto& c : cases) {
        SaveData d;
        d.setSaveIdx(c.current);
        d.setWin(1);
        // Starting from the record's own document means that only the index, the wins and one star
        // differ, so the index alone decides the outcome.
        Json::Value doc = parse(d.toJsonStr());
        doc["m_saveIdx"] = Json::Int64(c.incoming);
        doc["m_win"] = 99;
        doc["levelStageDataList"][0]["star"] = 3;
        const auto result = d.setData(write(doc));
        EXPECT_EQ(result, c.applied ? SaveData::ApplyResult::Applied : SaveData::ApplyResult::NotNewer)
            << c.current << " vs " << c.incoming;
        EXPECT_EQ(d.getWin(), c.applied ? 99 : 1);
        // Entry 0 of the list is mode 0, level 0, stage 0. Checking it beside the wins shows that
        // the stage list is taken or refused together with the plain members.
        EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 0), c.applied ? 3 : 0);
        EXPECT_EQ(d.getSaveIdx(), c.applied ? c.incoming : c.current);
    }
}

// A copy from the game service replaces progress only when it is a whole record: each change
// below turns the written record into one that must leave the player's progress as it was.
TEST(SaveData, ACloudRecordIsAppliedOnlyWhenWhole) {
    SaveData source;
    fill(source);
    // Index 20 is newer than the 10 used by the targets below, so a refusal comes from the damage
    // done to the record and not from its age.
    source.setSaveIdx(20);
    const Json::Value good = parse(source.toJsonStr());
    auto without = [&](const char* member) {
        Json::Value d = good;
        d.removeMember(member);
        return d;
    };
    auto with = [&](const char* member, const Json::Value& v) {
        Json::Value d = good;
        d[member] = v;
        return d;
    };
    // A null value removes the member from the entry, and anything else overwrites it. This lets
    // one helper build both the missing and the out-of-range cases.
    auto withStage = [&](Json::ArrayIndex i, const char* member, const Json::Value& v) {
        Json::Value d = good;
        if (v.isNull())
            d["levelStageDataList"][i].removeMember(member);
        else
            d["levelStageDataList"][i][member] = v;
        return d;
    };
    Json::Value shortList = good;
    Json::Value dropped;
    // Only the list shrinks, to 502 entries; levelStageDataListCnt still says 503.
    shortList["levelStageDataList"].removeIndex(502, &dropped);
    Json::Value repeated = good;
    // The list keeps its 503 entries, so counting them is not enough: stage 0 now appears twice
    // and the entry it replaced is gone.
    repeated["levelStageDataList"][1] = repeated["levelStageDataList"][0];
    Json::Value repeatedQuest = good;
    repeatedQuest["questidxlist"][1] = repeatedQuest["questidxlist"][0];
    const std::pair<const char*, Json::Value> cases[] = {
        {"the issue's bare index", parse(R"({"m_saveIdx":9223372036854775807})")},
        {"no wins", without("m_win")},
        {"no items", without("itemcnt")},
        {"no stage list", without("levelStageDataList")},
        {"no quest list", without("questidxlist")},
        {"index far ahead", with("m_saveIdx", Json::Int64(21 + SaveData::kMaxCloudStep))},
        {"index at the top", with("m_saveIdx", Json::Int64(std::numeric_limits<int64_t>::max()))},
        {"negative wins", with("m_lose", -1)},
        {"negative items", with("itemcnt", -5)},
        {"a stage short", shortList},
        {"a stage twice", repeated},
        {"a quest twice", repeatedQuest},
        {"count not the record's", with("levelStageDataListCnt", 502)},
        {"a stage without stars", withStage(4, "star", Json::Value())},
        {"four stars", withStage(4, "star", 4)},
        {"a lock flag of 2", withStage(4, "locked", 2)},
        {"a negative score", withStage(4, "score", -1)},
        {"a stage outside the campaign", withStage(4, "stage", 500)},
        {"a mode the game lacks", withStage(4, "mode", 4)},
    };
    for (const auto& [what, doc] : cases) {
        SaveData d;
        d.setSaveIdx(10);
        // Wins 1 and items 3 differ from the 7 and 11 in the document, so a record that was partly
        // applied before the refusal would show up in the checks below.
        d.setWin(1);
        d.setItemCnt(3);
        EXPECT_EQ(d.setCloudData(write(doc)), SaveData::ApplyResult::Invalid) << what;
        EXPECT_EQ(d.getSaveIdx(), 10) << what;
        EXPECT_EQ(d.getWin(), 1) << what;
        EXPECT_EQ(d.getItemCnt(), 3) << what;
    }
    // This is the control for the loop above: the same starting index with the unchanged record is
    // applied, so it was the change in each case that caused the refusal.
    SaveData d;
    d.setSaveIdx(10);
    ASSERT_EQ(d.setCloudData(write(good)), SaveData::ApplyResult::Applied);
    EXPECT_EQ(d.toJsonStr(), source.toJsonStr());
    // A fresh machine takes the record the service kept, however many saves it is ahead.
    SaveData fresh;
    EXPECT_EQ(fresh.setCloudData(write(with("m_saveIdx", Json::Int64(SaveData::kMaxCloudStep)))),
              SaveData::ApplyResult::Applied);
}

// Unlike the cloud path, setData() accepts a partial document. Listed stages are updated, unlisted
// ones keep their values, and a plain member that is absent becomes 0.
TEST(SaveData, ListsAreReadOnlyAsFarAsTheyGoAndEntriesNameTheirOwnKeys) {
    SaveData d;
    d.setSingleStageScore(0, 0, 7, 55); // not mentioned below: kept
    // The declared 1000000 entries must not be trusted, as reading has to stop after the two that
    // exist. The first entry lands on stage 250 because its own keys say so, although it is at
    // position 0.
    const std::string doc = R"({
        // comments are allowed
        "m_saveIdx": 3, "m_win": 4,
        "questidxcnt": 0,
        "levelStageDataListCnt": 1000000,
        "levelStageDataList": [
            {"mode": 0, "level": 0, "stage": 250, "star": 2, "score": 1234},
            {"mode": 2, "level": 0, "stage": 0, "clred": 1, "locked": 1}
        ]
    })";
    ASSERT_EQ(d.setData(doc), SaveData::ApplyResult::Applied);
    EXPECT_EQ(d.getWin(), 4);
    EXPECT_EQ(d.getItemCnt(), 0); // a missing member reads 0
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 250), 2);
    EXPECT_EQ(d.getSingleStageScore(0, 0, 250), 1234);
    EXPECT_EQ(d.getSingleStageLocked(0, 0, 250), 0);
    EXPECT_EQ(d.getSingleStageCleared(2, 0, 0), 1);
    EXPECT_EQ(d.getSingleStageScore(0, 0, 7), 55);

    // A declared count with no list at all, and a list longer than its count.
    SaveData e;
    ASSERT_EQ(e.setData(R"({"m_saveIdx": 1, "m_lose": 2, "questidxcnt": 4, "levelStageDataListCnt": 1,
        "levelStageDataList": [{"mode": 0, "level": 0, "stage": 1, "star": 1},
                               {"mode": 0, "level": 0, "stage": 2, "star": 1}]})"),
              SaveData::ApplyResult::Applied);
    EXPECT_EQ(e.getLose(), 2);
    EXPECT_EQ(e.getSingleStageStarPoint(0, 0, 1), 1);
    // The declared count of 1 ends the reading before the second entry, so stage 2 keeps its 0
    // stars.
    EXPECT_EQ(e.getSingleStageStarPoint(0, 0, 2), 0);
}

TEST(SaveData, MalformedDocumentsChangeNothing) {
    // Nesting 5000 deep has to come back as Invalid, both as the whole document and inside a
    // member the record does not use.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The filled record has index 0, so the documents that carry 5 or 9 would count as newer if
    // they were readable. 4294967296 is 2^32 and does not fit a 32-bit win count, and
    // 18446744073709551615 does not fit a signed 64-bit index. In the last document the first
    // entry is good and the second is not, so nothing may be stored until the whole list has been
    // checked.
    const std::string docs[] = {
        deep,
        "{\"m_saveIdx\": 9, \"x\": " + deep + "}",
        "",
        "not json",
        "{\"m_saveIdx\": 5,",
        "[1, 2, 3]",
        "\"m_saveIdx\"",
        R"({"m_saveIdx": 5, "m_win": 4294967296})",
        R"({"m_saveIdx": 5, "m_win": "4294967296"})",
        R"({"m_saveIdx": "99999999999999999999"})",
        R"({"m_saveIdx": 5, "m_win": "lots"})",
        R"({"m_saveIdx": 5, "m_win": "3 "})",
        R"({"m_saveIdx": 5, "m_win": 1e300})",
        R"({"m_saveIdx": 5, "m_win": {}})",
        "{\"m_saveIdx\": 5, \"x\": \"" + std::string(SaveData::kMaxDocumentBytes, 'x') + "\"}",
        R"({"m_saveIdx": 18446744073709551615})",
        R"({"m_saveIdx": 5, "questidxcnt": 1, "questidxlist": {"mode": 0}})",
        R"({"m_saveIdx": 5, "questidxcnt": 1, "questidxlist": [7]})",
        R"({"m_saveIdx": 5, "levelStageDataListCnt": 2, "levelStageDataList": [{"star": 1}, {"star": [1]}]})",
    };
    for (const std::string& doc : docs) {
        SaveData d;
        fill(d);
        const std::string before = d.toJsonStr();
        EXPECT_EQ(d.setData(doc), SaveData::ApplyResult::Invalid) << doc;
        EXPECT_EQ(d.toJsonStr(), before) << doc;
    }
}

// Older writers and cloud copies carry some numbers as text or as doubles: the record reads the
// number rather than throwing the player's whole progress away.
TEST(SaveData, WholeNumbersInAnotherJsonTypeReadAsThatNumber) {
    // Text may carry a sign, true reads as 1, and a fraction is cut off, so 1.5 gives 1. Text with
    // anything besides the number, such as a trailing space, is refused in the test above.
    struct Case {
        const char* member;
        const char* json;
        int64_t expected;
    } cases[] = {
        {"m_win", R"("5")", 5},       {"m_win", "5.0", 5},
        {"m_win", "true", 1},         {"m_win", R"("-7")", -7},
        {"m_win", "1.5", 1},          {"itemcnt", R"("+3")", 3},
        {"logtime", R"("-12")", -12}, {"zerotime", R"("1766448000123")", 1766448000123LL},
    };
    for (const auto& c : cases) {
        SaveData d;
        const std::string doc = std::string("{\"m_saveIdx\": 2, \"") + c.member + "\": " + c.json + "}";
        ASSERT_EQ(d.setData(doc), SaveData::ApplyResult::Applied) << doc;
        // Reading the value back from the written document lets one loop check any member by name,
        // without choosing a getter for each.
        const Json::Value back = parse(d.toJsonStr());
        EXPECT_EQ(back[c.member].asInt64(), c.expected) << doc;
    }
    SaveData d;
    // Counts and keys are converted as well, not only values. The entries leave out mode and
    // level, which read as 0, so the stage entry goes to mode 0, level 0, stage 9.
    ASSERT_EQ(d.setData(R"({"m_saveIdx": 1, "questidxcnt": "1", "questidxlist": [{"value": "40"}],
        "levelStageDataListCnt": 1.0, "levelStageDataList": [{"stage": "9", "star": "3", "score": 1.5}]})"),
              SaveData::ApplyResult::Applied);
    EXPECT_EQ(d.getQuestIndex(0, 0), 40);
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 9), 3);
    EXPECT_EQ(d.getSingleStageScore(0, 0, 9), 1);
}

// Stars outside 0-3 would move the totals; entries beyond the record's 503 stages are never
// read, so a huge list costs nothing past them.
TEST(SaveData, StarsAreClampedAndEntriesBeyondTheRecordIgnored) {
    Json::Value doc(Json::objectValue);
    doc["m_saveIdx"] = 1;
    Json::Value& list = doc["levelStageDataList"];
    const int stars[] = {-5, 4, 2, 1000};
    for (int i = 0; i < 4; ++i) {
        Json::Value e(Json::objectValue);
        e["stage"] = i;
        e["star"] = stars[i];
        list.append(e);
    }
    // These 499 empty objects bring the list to exactly 503. Each reads as mode 0, level 0, stage
    // 0 with no stars, so they touch only stage 0, which is expected to hold 0.
    for (int i = 4; i < 503; ++i)
        list.append(Json::Value(Json::objectValue));
    list.append("not an entry"); // the 504th: never looked at
    // Reading is bounded by three numbers: the declared 100000, the 504 entries present and the
    // 503 stages of the record. The smallest one applies.
    doc["levelStageDataListCnt"] = 100000;
    SaveData d;
    ASSERT_EQ(d.setData(write(doc)), SaveData::ApplyResult::Applied);
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 0), 0);
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 1), 3);
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 2), 2);
    EXPECT_EQ(d.getSingleStageStarPoint(0, 0, 3), 3);
    // After clamping, -5, 4, 2 and 1000 become 0, 3, 2 and 3, which add up to 8.
    EXPECT_EQ(d.getSingleStageStarAllTotalPoint(0), 8);
}

TEST(SaveData, TotalsSumTheStagesOfALevelOrMode) {
    SaveData d;
    for (int s = 0; s < 500; ++s) {
        d.setSingleStageStarPoint(0, 0, s, 3);
        d.setSingleStageScore(0, 0, s, 10000000LL);
        // Only odd stages are cleared, so the cleared total is 250, which cannot be mistaken for
        // the number of stages.
        d.setSingleStageCleared(0, 0, s, s % 2);
    }
    d.setSingleStageStarPoint(1, 0, 0, 2);
    d.setSingleStageScore(1, 0, 0, 777);
    d.setSingleStageStarPoint(0, 0, 500, 3); // outside the campaign: never counted
    d.setSingleStageStarPoint(0, 1, 0, 3);   // a level mode 0 does not have

    // 500 stages with 3 stars each give 1500. It would be 1503 if the write to stage 500 had been
    // kept.
    EXPECT_EQ(d.getSingleStageStarAllTotalPoint(0), 1500);
    EXPECT_EQ(d.getSingleStageStarLevelTotalPoint(0, 0), 1500);
    EXPECT_EQ(d.getSingleStageStarAllTotalPoint(1), 2);
    // Modes run from 0 to 3. A total for a mode or level outside the record is 0, not an error.
    EXPECT_EQ(d.getSingleStageStarAllTotalPoint(4), 0);
    EXPECT_EQ(d.getSingleStageStarAllTotalPoint(-1), 0);
    EXPECT_EQ(d.getSingleStageStarLevelTotalPoint(0, 1), 0);
    EXPECT_EQ(d.getSingleStageScoreAllTotalPoint(0), 5000000000LL); // past 32 bits
    EXPECT_EQ(d.getSingleStageScoreLevelTotalPoint(0, 1), 0);
    EXPECT_EQ(d.getSingleStageScoreLevelTotalPoint(1, 0), 777);
    EXPECT_EQ(d.getSingleStageClearedAllTotal(0), 250);
    EXPECT_EQ(d.getSingleStageClearedLevelTotal(0, 0), 250);
    EXPECT_EQ(d.getSingleStageClearedLevelTotal(5, 0), 0);
}

} // namespace
