/*
 * Checks the big-endian integer helpers, the decoding of stage records and the committed campaign
 * file. A file image is a 20-byte header starting with the record count, a table of 4-byte offsets
 * and then 34-byte records, with offsets counted from the end of the table. The tests build such
 * images with buildFile, or patch bytes with intToByte, and read them back by index through
 * setDataByte. An image that does not hold the wanted record must leave the StageData as it was.
 * The last two tests apply the same decoding to the real file and check rules of stage design.
 */
#include "rules/ByteOrder.h"
#include "rules/StageData.h"

#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fields no test varies get fixed values that are not zero, so a lost or swapped field shows.
// 0xFFFF must come back as 65535 and -5 as -5, which catches a wrong sign on either.
StageData record(int size, int cards, int kinds, int star3 = 0, int star2 = 0) {
    StageData d;
    d.level = 7;
    d.extra1 = 1;
    d.extra2 = 2;
    d.extra3 = 3;
    d.extra4 = 0xFFFF;
    d.boardSize = size;
    d.cardCount = cards;
    d.kindCount = kinds;
    d.spare = -5;
    d.star3Moves = star3;
    d.star2Moves = star2;
    return d;
}

// Used on a StageData that was new or has just been reset, where zeros mean that nothing was
// decoded into it.
void expectZero(const StageData& d) {
    EXPECT_EQ(d.boardSize, 0);
    EXPECT_EQ(d.cardCount, 0);
    EXPECT_EQ(d.kindCount, 0);
    EXPECT_EQ(d.star3Moves, 0);
    EXPECT_EQ(d.level, 0);
}

TEST(ByteOrder, BigEndianBothWays) {
    const unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // The second argument is the number of bytes to read, and zero bytes give zero. Only a full
    // four-byte read can be negative, because the first byte then reaches the sign bit.
    EXPECT_EQ(bytesToInt(bytes, 0), 0);
    EXPECT_EQ(bytesToInt(bytes, 1), 0x12);
    EXPECT_EQ(bytesToInt(bytes, 2), 0x1234);
    EXPECT_EQ(bytesToInt(bytes, 4), 0x12345678);
    EXPECT_EQ(bytesToInt(bytes, 5), 0x12345678); // never more than four bytes
    const unsigned char negative[] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(bytesToInt(negative, 4), -2);
    EXPECT_EQ(bytesToInt(negative, 2), 0xFFFF); // short reads are unsigned

    unsigned char out[4] = {};
    intToByte(-2, out, 4);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFE}));
    intToByte(0x1234, out, 2);
    EXPECT_EQ(bytesToInt(out, 2), 0x1234);
}

TEST(StageDataDecode, RecordsRoundTripThroughTheFileImage) {
    const std::vector<StageData> records = {record(0, 6, 3, 8, 12), record(7, 108, 28, 300, 420),
                                            record(3, 7, 40)};
    const auto file = StageData::buildFile(records);
    // Header, one offset per record and the records themselves: 20 + 12 + 102 = 134 bytes.
    ASSERT_EQ(file.size(), 20 + 4 * 3 + 34 * 3u);
    // Only the first two come back unchanged; the third is checked separately because its kind
    // count is clamped.
    for (int i = 0; i < 2; ++i) {
        StageData d;
        d.setDataByte(file.data(), file.size(), i);
        EXPECT_EQ(d.boardSize, records[i].boardSize);
        EXPECT_EQ(d.cardCount, records[i].cardCount);
        EXPECT_EQ(d.kindCount, records[i].kindCount);
        EXPECT_EQ(d.star3Moves, records[i].star3Moves);
        EXPECT_EQ(d.star2Moves, records[i].star2Moves);
        EXPECT_EQ(d.level, 7);
        EXPECT_EQ(d.extra4, 0xFFFF);
        EXPECT_EQ(d.spare, -5);
    }
    StageData third;
    third.setDataByte(file.data(), file.size(), 2);
    EXPECT_EQ(third.kindCount, 28); // 40 kinds decode as the most there are
    EXPECT_EQ(third.cardCount, 7);  // card counts are clamped later, by the solver
}

TEST(StageDataDecode, OffsetsCountFromTheEndOfTheTable) {
    // 500 records, all offsets 0: every record is the one at byte 2020.
    std::vector<unsigned char> file(2020 + 34, 0);
    // With 500 records the table ends at 20 + 4 * 500 = 2020. Index 499 uses the last table entry,
    // at bytes 2016 to 2019.
    intToByte(500, file.data(), 4);
    unsigned char rec[StageData::kRecordSize];
    record(5, 40, 20).getDataByteOne(rec);
    std::copy(rec, rec + sizeof rec, file.begin() + 2020);
    StageData d;
    d.setDataByte(file.data(), file.size(), 499);
    EXPECT_EQ(d.boardSize, 5);
    EXPECT_EQ(d.cardCount, 40);
}

TEST(StageDataDecode, MalformedImagesLeaveTheRecordUntouched) {
    // Two records make 20 + 8 + 68 = 96 bytes: the table ends at 28, record 0 fills bytes 28 to 61
    // and record 1 bytes 62 to 95. Each case below spoils one thing in this image.
    const auto good = StageData::buildFile({record(1, 12, 6), record(2, 20, 10)});
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        int index;
    };
    std::vector<Case> cases;
    cases.push_back({"index at the count", good, 2});
    cases.push_back({"negative index", good, -1});
    cases.push_back(
        {"shorter than the header", std::vector<unsigned char>(good.begin(), good.begin() + 19), 0});
    auto negativeCount = good;
    intToByte(-1, negativeCount.data(), 4);
    cases.push_back({"negative count", negativeCount, 0});
    auto hugeCount = good;
    // Four bytes of table for each of this many records does not fit in a 32-bit integer, so the
    // size check must not wrap round.
    intToByte(0x7FFFFFFF, hugeCount.data(), 4);
    cases.push_back({"count past the offset table", hugeCount, 0});
    auto offsetPastEnd = good;
    // Byte 20 is the table entry of record 0. An offset of 96 puts the record at 28 + 96 = 124,
    // beyond the image.
    intToByte(static_cast<int>(good.size()), offsetPastEnd.data() + 20, 4);
    cases.push_back({"offset past the end", offsetPastEnd, 0});
    auto offsetBeforeStart = good;
    intToByte(-1000, offsetBeforeStart.data() + 20, 4);
    cases.push_back({"offset before the start", offsetBeforeStart, 0});
    auto offsetIntoHeader = good;
    // 28 - 8 = 20 lies inside the image, so a check against the file's start and end alone would
    // let it through.
    intToByte(-8, offsetIntoHeader.data() + 20, 4); // the record would start inside the table
    cases.push_back({"offset into the header", offsetIntoHeader, 0});
    auto hugeOffset = good;
    // Adding the 28 bytes before the records to this offset passes the largest 32-bit integer; a
    // wrapped sum would look like a negative position.
    intToByte(0x7FFFFFF0, hugeOffset.data() + 20, 4);
    cases.push_back({"offset near the integer limit", hugeOffset, 0});
    cases.push_back({"last record cut short", std::vector<unsigned char>(good.begin(), good.end() - 1), 1});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copy into an exactly sized heap buffer so any overread trips the sanitizers.
        std::vector<unsigned char> exact(c.file);
        StageData d;
        d.setDataByte(exact.data(), exact.size(), c.index);
        expectZero(d);
    }
    // The intact record before a short one still decodes.
    std::vector<unsigned char> cut(good.begin(), good.end() - 1);
    StageData first;
    first.setDataByte(cut.data(), cut.size(), 0);
    EXPECT_EQ(first.cardCount, 12);
}

TEST(StageDataDecode, SingleRecordNeedsAllBytes) {
    unsigned char rec[StageData::kRecordSize];
    record(4, 48, 24).getDataByteOne(rec);
    StageData shortOne;
    // One byte short is refused as a whole; no field is filled from the bytes that are there.
    shortOne.setDataByteOne(rec, StageData::kRecordSize - 1);
    expectZero(shortOne);
    StageData full;
    full.setDataByteOne(rec, StageData::kRecordSize);
    EXPECT_EQ(full.cardCount, 48);
    // init takes a decoded record back to zeros, so an object can be used again.
    full.init();
    expectZero(full);
}

// The committed campaign: 500 records, each a playable, designed stage.
TEST(StageFileAsset, CommittedFileHolds500ValidStages) {
    std::vector<unsigned char> file;
    ASSERT_TRUE(kvutils::readFile(std::string(VELUMI_ASSET_DIR) + "/raw/stage_all.dat", file));
    ASSERT_GE(file.size(), 20u);
    ASSERT_EQ(bytesToInt(file.data(), 4), 500);
    // Most cards for each board size, indexed by boardSize. The two range checks on boardSize
    // below are ASSERTs because a value outside 0 to 7 would read past this array.
    const int sizeMax[] = {6, 12, 20, 30, 48, 56, 88, 108};
    int previousSize = 0, repeats = 0, largest = 0;
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        StageData d;
        d.setDataByte(file.data(), file.size(), i);
        ASSERT_GE(d.boardSize, 0);
        ASSERT_LE(d.boardSize, 7);
        EXPECT_GE(d.cardCount, 6);
        EXPECT_EQ(d.cardCount % 2, 0);
        EXPECT_LE(d.cardCount, sizeMax[d.boardSize]);
        EXPECT_GE(d.kindCount, 1);
        EXPECT_LE(d.kindCount, 28);
        // Three stars are reachable (every card must be turned) and two stars ask for less.
        EXPECT_GE(d.star3Moves, d.cardCount);
        EXPECT_GT(d.star2Moves, d.star3Moves);
        // Sizes may rest, but never fall back more than two steps.
        EXPECT_GE(d.boardSize, previousSize - 2);
        // Holds the largest size so far, not the size of the stage before. Once a size 5 board has
        // appeared, every later stage needs at least size 3.
        previousSize = std::max(previousSize, d.boardSize);
        // More pairs than kinds means some kind is dealt as more than one pair: 20 cards of 8
        // kinds are 10 pairs, so kinds must repeat.
        if (d.cardCount / 2 > d.kindCount) ++repeats;
        largest = std::max(largest, d.cardCount);
        if (i == 0) {
            EXPECT_EQ(d.boardSize, 0);
            EXPECT_EQ(d.cardCount, 6);
        }
    }
    // At least one stage fills the largest board completely.
    EXPECT_EQ(largest, 108);
    EXPECT_GT(repeats, 0);
}

TEST(StageFileAsset, TheOpeningStagesEachBringSomethingNew) {
    std::vector<unsigned char> file;
    ASSERT_TRUE(kvutils::readFile(std::string(VELUMI_ASSET_DIR) + "/raw/stage_all.dat", file));
    std::vector<std::pair<int, int>> seen; // cards and kinds of the stages so far
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        StageData d;
        d.setDataByte(file.data(), file.size(), i);
        // Two stages count as the same board when cards and kinds agree; board size and star
        // limits are not compared.
        const std::pair<int, int> board{d.cardCount, d.kindCount};
        // The first six are six different boards; after them no stage repeats the one before.
        if (i < 6) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), board), 0);
        }
        if (!seen.empty()) {
            EXPECT_NE(board, seen.back());
        }
        // Added after the checks, so a stage is compared only with those before it.
        seen.push_back(board);
    }
}

} // namespace
