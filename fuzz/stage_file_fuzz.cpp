// The stage file decoder and the clamping behind it, on arbitrary bytes.
#include "rules/StageSolver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized copy, so reading one byte past the image is caught.
    std::vector<unsigned char> file(data, data + size);
    StageSolver solver;
    for (int index : {0, 1, 2, 499, 500, -1}) {
        StageData record;
        record.setDataByte(file.data(), file.size(), index);
        solver.setStageData(record);
        const StageData& d = solver.stageData();
        if (d.boardSize < 0 || d.boardSize > 7 || d.cardCount < 2 || d.cardCount % 2 || d.kindCount < 1 ||
            d.kindCount > 28)
            __builtin_trap();
    }
    return 0;
}
