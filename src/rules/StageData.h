#pragma once
// One campaign stage as stored in the stage file: which board, how many cards of how many
// kinds, and the move limits of the star rating.
#include <cstddef>
#include <cstdint>
#include <vector>

class StageData {
public:
    // Header: the record count, 16 unused bytes, then one offset per record.
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kRecordSize = 34;
    static constexpr int kMaxKinds = 28;

    StageData() = default;

    void init();
    void clearData() {}

    // Decodes record `index` of a whole stage-file image. The image is outside input: a bad
    // count, an offset outside the image or a short record leaves this record unchanged,
    // exactly as an index at or beyond the record count does.
    void setDataByte(const unsigned char* file, size_t length, int index);
    // Decodes one record; fewer than kRecordSize bytes leave the record unchanged.
    void setDataByteOne(const unsigned char* record, size_t length);

    // The inverse, for the tools that write stage files: one record, and a whole file with
    // the records laid out in order right after the offset table.
    void getDataByteOne(unsigned char (&record)[kRecordSize]) const;
    static std::vector<unsigned char> buildFile(const std::vector<StageData>& records);

    int32_t level = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;
    int32_t extra3 = 0;
    int32_t extra4 = 0;
    int32_t boardSize = 0;
    int32_t cardCount = 0;
    int32_t kindCount = 0;
    int32_t spare = 0;
    int32_t star3Moves = 0;
    int32_t star2Moves = 0;
};
