// Setting up the largest board: clamp the record, lay out the board and deal 108 cards.
#include "rules/StageSolver.h"
#include "util/kvutils.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SetStageDataAndDealLargestBoard(benchmark::State& state) {
    StageSolver solver;
    StageData record;
    record.boardSize = 7;
    record.cardCount = 108;
    record.kindCount = 28;
    kvutils::srand(12345u);
    for (auto _ : state) {
        solver.setStageData(record);
        auto kinds = solver.dealKinds();
        benchmark::DoNotOptimize(kinds.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetStageDataAndDealLargestBoard);

} // namespace

BENCHMARK_MAIN();
