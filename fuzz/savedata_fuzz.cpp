// Save documents come from the save file and from the game service: any bytes must either apply
// as a whole or change nothing, never crash or read out of bounds.
#include "app/SaveData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveData record;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (record.setData(text) != SaveData::ApplyResult::Applied &&
        (record.getSaveIdx() != 0 || record.getItemCnt() != 5 || record.getWin() != 0 ||
         record.getSingleStageStarPoint(0, 0, 0) != 0))
        __builtin_trap();
    return 0;
}
