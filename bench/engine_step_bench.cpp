// One headless frame of a busy scene: 2,000 nodes, half running a repeat-forever sequence and
// half with a 0.05 s timer. Update only, nothing is drawn.
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void buildScene(int nodes, long* ticks) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 720), static_cast<float>(i % 1280));
        scene->addChild(n, i % 7);
        if (i % 2 == 0) {
            n->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.35f, Vec2(10, 0)), DelayTime::create(0.01f), FadeTo::create(0.2f, 64),
                 MoveBy::create(0.35f, Vec2(-10, 0)), FadeTo::create(0.2f, 255)})));
        } else {
            n->schedule([ticks](float) { ++*ticks; }, "tick", 0.05f);
        }
    }
    d->stepFrames(1, 1.0f / 60.0f); // settle: drain the pool of the creation
}

void BM_StepFrame(benchmark::State& state) {
    long ticks = 0;
    buildScene(static_cast<int>(state.range(0)), &ticks);
    Director* d = Director::getInstance();
    for (auto _ : state)
        d->stepFrames(1, 1.0f / 60.0f);
    benchmark::DoNotOptimize(ticks);
    state.counters["timer_calls"] = static_cast<double>(ticks);
    Director::destroyInstance();
}

} // namespace

BENCHMARK(BM_StepFrame)->Arg(2000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
