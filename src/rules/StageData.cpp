/*
 * Converts stage records between their packed bytes and the fields. setDataByte finds one record
 * through the offset table and hands it to setDataByteOne; buildFile does the reverse through
 * getDataByteOne. The two record methods must keep the same field positions and widths.
 */
#include "rules/StageData.h"

#include "rules/ByteOrder.h"

#include <algorithm>

void StageData::init() {
    *this = StageData();
}

void StageData::setDataByte(const unsigned char* file, size_t length, int index) {
    if (!file || length < kHeaderSize || index < 0) return;
    const int count = bytesToInt(file, 4);
    if (count < 0 || index >= count) return;
    // The offset table must fit the image before any entry of it is trusted.
    const size_t tableEnd = kHeaderSize + 4 * static_cast<size_t>(count);
    if (tableEnd > length) return;
    // Offsets count from the end of the table. With 3 records the table ends at 20 + 12 = 32;
    // index 2 reads its entry at byte 28, and an offset of 68 there puts the record at byte 100.
    const int64_t offset = bytesToInt(file + kHeaderSize + 4 * static_cast<size_t>(index), 4);
    const int64_t start = static_cast<int64_t>(tableEnd) + offset;
    // Records lie after the table: an offset back into the header or the table is no record.
    if (offset < 0 || static_cast<uint64_t>(start) > length) return;
    // A start equal to the length gets this far, but the zero bytes left are then refused as too
    // short.
    setDataByteOne(file + start, length - static_cast<size_t>(start));
}

void StageData::setDataByteOne(const unsigned char* record, size_t length) {
    if (!record || length < kRecordSize) return;
    // Five 2-byte fields and six 4-byte fields fill the 34 bytes without padding.
    level = bytesToInt(record + 0, 2);
    extra1 = bytesToInt(record + 2, 2);
    extra2 = bytesToInt(record + 4, 2);
    extra3 = bytesToInt(record + 6, 2);
    extra4 = bytesToInt(record + 8, 2);
    boardSize = bytesToInt(record + 10, 4);
    cardCount = bytesToInt(record + 14, 4);
    kindCount = bytesToInt(record + 18, 4);
    // Only the upper end is limited, so a record written with 40 kinds reads back as 28.
    if (kindCount >= kMaxKinds) kindCount = kMaxKinds;
    spare = bytesToInt(record + 22, 4);
    star3Moves = bytesToInt(record + 26, 4);
    star2Moves = bytesToInt(record + 30, 4);
}

void StageData::getDataByteOne(unsigned char (&record)[kRecordSize]) const {
    intToByte(level, record + 0, 2);
    intToByte(extra1, record + 2, 2);
    intToByte(extra2, record + 4, 2);
    intToByte(extra3, record + 6, 2);
    intToByte(extra4, record + 8, 2);
    intToByte(boardSize, record + 10, 4);
    intToByte(cardCount, record + 14, 4);
    intToByte(kindCount, record + 18, 4);
    intToByte(spare, record + 22, 4);
    intToByte(star3Moves, record + 26, 4);
    intToByte(star2Moves, record + 30, 4);
}

std::vector<unsigned char> StageData::buildFile(const std::vector<StageData>& records) {
    const size_t count = records.size();
    const size_t tableEnd = kHeaderSize + 4 * count;
    // The zero fill also supplies the header bytes after the count.
    std::vector<unsigned char> file(tableEnd + kRecordSize * count, 0);
    intToByte(static_cast<int>(count), file.data(), 4);
    for (size_t i = 0; i < count; ++i) {
        // Record 2 gets offset 68, matching what setDataByte expects.
        intToByte(static_cast<int>(i * kRecordSize), file.data() + kHeaderSize + 4 * i, 4);
        unsigned char record[kRecordSize];
        records[i].getDataByteOne(record);
        std::copy(record, record + kRecordSize, file.begin() + static_cast<long>(tableEnd + i * kRecordSize));
    }
    return file;
}
