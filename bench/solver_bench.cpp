// The rules engine on the largest board (108 cards): one resolution step through setSelCard,
// and a whole board played to its end by touches from a player who never misses.
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/SolverScene.h"
#include "rules/StageSolver.h"
#include "util/kvutils.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace engine;

namespace {

// The play screen reduced to its board layer.
class BenchScene : public SolverScene {
public:
    int gameMode() const override { return StageSolver::MODE_STAGE; }
    int stageIndex() const override { return 0; }
    int getTutorEnd() const override { return 1; }
    void setTutorEnd(int) override {}
    int cardDesignIndex() const override { return 0; }
    void playEffect(const std::string&) override {}
    GameData* gameData() override { return &data; }
    Node* boardLayer() override { return board.get(); }
    bool isSceneTouchEnabled() const override { return true; }
    void checkStageEvent() override {}
    void showEffectLayer(int, int) override {}
    void player_data_refresh() override {}
    void player_CardOpenAni() override {}
    void checkMultiEvent(bool, int, const std::string&) override {}
    void showHintFocus() override {}
    // Unlike the empty callbacks above, this one must do its work: without it, nodes the solver
    // gives up would stay in the tree and go on being visited in every frame.
    void removeObject(Node* node) override { node->removeFromParent(true); }

    // The solver gets a pointer to this through gameData(), so the scene has to outlive the
    // solver; both benchmarks declare it first.
    GameData data;
    // A reference of its own keeps the node valid for boardLayer() whatever happens to the scene
    // tree it hangs in.
    RefPtr<Node> board;
};

constexpr float kFrame = 1.0f / 60.0f;

// Starts from a new Director, since the library may call a benchmark function several times. The
// board has to hang in the running scene before the closing zero-time frame, and before a solver
// is started on it.
void startEngine(BenchScene& scene) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    View* view = View::createHeadless(720, 1280);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
    d->setView(view);
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(VELUMI_ASSET_DIR);
    files->setGameSearchPaths();
    Scene* root = Scene::create();
    d->runWithScene(root);
    scene.board = Node::create();
    root->addChild(scene.board.get());
    d->stepFrames(1, 0);
}

// Used again on the same solver for each new board, hence resetGame first. Seeding comes before
// the board is set up, so a given seed repeats the same random sequence.
void newBoard(StageSolver& solver, unsigned seed) {
    StageData record;
    record.boardSize = 7;
    record.cardCount = 108;
    record.kindCount = 28;
    solver.resetGame();
    solver.setStageData(record);
    kvutils::srand(seed);
    solver.resetBoard();
    solver.initBoard();
    solver.startGame();
}

// A card of the live list of `kind` (or, with `other`, of any other kind), skipping `not`.
Card_Info* findCard(const StageSolver& solver, int kind, bool other, const Card_Info* skip) {
    for (const auto& c : solver.cards())
        if (c.get() != skip && ((c->m_kind == kind) != other)) return c.get();
    return nullptr;
}

void BM_ResolutionStepOn108Cards(benchmark::State& state) {
    BenchScene scene;
    startEngine(scene);
    {
        RefPtr<StageSolver> solver(new StageSolver(&scene));
        // The RefPtr took a reference besides the one from new; dropping the latter leaves the
        // solver to die with this block, before the Director goes.
        solver->release();
        unsigned seed = 1;
        newBoard(*solver, seed);
        for (auto _ : state) {
            // The list is not empty here: the pair taken in the previous round was of one kind,
            // and b was of another.
            Card_Info* a = solver->cards().front().get();
            Card_Info* b = findCard(*solver, a->m_kind, true, a);
            if (!b) {
                // Only one kind is left: a fresh board.
                state.PauseTiming();
                // The old pointers belong to the previous board, so both cards are looked up again
                // after the deal.
                newBoard(*solver, ++seed);
                a = solver->cards().front().get();
                b = findCard(*solver, a->m_kind, true, a);
                state.ResumeTiming();
            }
            // A mismatch, then a pair.
            solver->setSelCard(a->m_row, a->m_col);
            solver->setSelCard(b->m_row, b->m_col);
            // No frame is stepped in this loop, so that timer gets no chance to run between the
            // two selections.
            solver->m_touchOn = true; // what the 0.01 s timer does
            Card_Info* c = findCard(*solver, a->m_kind, false, a);
            solver->setSelCard(a->m_row, a->m_col);
            solver->setSelCard(c->m_row, c->m_col);
            benchmark::ClobberMemory();
        }
        // The number dealt, not a live count: matched pairs leave the list as the loop goes on.
        state.counters["cards"] = 108;
    }
    Director::destroyInstance();
    FileUtils::destroyInstance();
}
BENCHMARK(BM_ResolutionStepOn108Cards);

// Touches the side that is showing, at its centre: a 100 x 140 picture gives the local point (50,
// 70), which is then converted to world space.
void tap(const Card_Info* card) {
    const Node* picture = card->face()->isVisible() ? static_cast<const Node*>(card->face()) : card->back();
    const Vec2 at = picture->convertToWorldSpace(
        Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2));
    Director::getInstance()->tap(at.x, at.y);
}

// Wall time the engine and the rules need for one minute of play, headless, at 60 frames a second.
void BM_PerfectPlayer108Cards(benchmark::State& state) {
    BenchScene scene;
    startEngine(scene);
    double wallSeconds = 0, simulatedSeconds = 0;
    unsigned seed = 100;
    {
        RefPtr<StageSolver> solver(new StageSolver(&scene));
        solver->release();
        Director* d = Director::getInstance();
        for (auto _ : state) {
            state.PauseTiming();
            newBoard(*solver, ++seed);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            int frames = 0;
            while (!solver->cards().empty()) {
                Card_Info* first = solver->cards().front().get();
                Card_Info* second = findCard(*solver, first->m_kind, false, first);
                tap(first);
                // Twelve frames are 0.2 simulated seconds per touch. The 54 pairs of a full board
                // therefore take 54 * 24 = 1296 frames, or 21.6 seconds.
                d->stepFrames(12, kFrame);
                tap(second);
                d->stepFrames(12, kFrame);
                frames += 24;
            }
            // The cap of 3600 frames, one simulated minute, includes those already spent on
            // playing the pairs.
            while (!solver->m_ended && frames < 60 * 60) {
                d->stepFrames(1, kFrame);
                ++frames;
            }
            if (!solver->m_ended) state.SkipWithError("the board did not end");
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            simulatedSeconds += frames * static_cast<double>(kFrame);
        }
    }
    // Scales wall time to one simulated minute: 0.5 s of work for 30 simulated seconds gives 0.5 *
    // 1000 * 60 / 30 = 1000 ms.
    state.counters["wall_ms_per_sim_min"] =
        simulatedSeconds > 0 ? wallSeconds * 1000.0 * 60.0 / simulatedSeconds : 0;
    state.counters["sim_s_per_board"] =
        state.iterations() ? simulatedSeconds / static_cast<double>(state.iterations()) : 0;
    Director::destroyInstance();
    FileUtils::destroyInstance();
}
BENCHMARK(BM_PerfectPlayer108Cards)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
