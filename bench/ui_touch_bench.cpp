// A tap on a board of touch sprites, as on the play screen: press and release through the real
// dispatcher. With a modal layer stacked on the screen the card still hears the began phase and
// refuses it by the click convention; the release then goes to the layers only.
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "ui/KvLayer.h"
#include "ui/TouchSprite.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Board : public Ref {
public:
    bool onClick(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
        if (!screen->isTouchInputEnabled() || !inside) return false;
        if (phase == CLICK_EVENT_ENDED) ++clicks;
        return true;
    }
    KvLayer* screen = nullptr;
    long clicks = 0;
};

// A grid of cards over the screen; returns the centre of the first card, which is drawn first
// and so hears last: a tap there walks the whole listener list.
Vec2 buildBoard(Board& board, int cards, bool modal) {
    Director::destroyInstance();
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(VELUMI_ASSET_DIR);
    files->setSearchPaths({"gfx/game/small"});
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    board.screen = KvLayer::create();
    scene->addChild(board.screen);
    for (int i = 0; i < cards; ++i) {
        TouchSprite* card =
            TouchSprite::create("common/option_0.webp", nullptr, nullptr, &board, &Board::onClick);
        card->setSelectedImageAutoCreate();
        card->setPosition(60.0f + static_cast<float>(i % 6) * 110, 200.0f + static_cast<float>(i / 6) * 110);
        board.screen->addChild(card);
    }
    if (modal) board.screen->addLayer(KvLayer::create(), true, 0);
    Director::getInstance()->stepFrames(1, 1.0f / 60.0f);
    return Vec2(60, 200);
}

void BM_TapBoard(benchmark::State& state) {
    Board board;
    const Vec2 at = buildBoard(board, static_cast<int>(state.range(0)), state.range(1) != 0);
    Director* d = Director::getInstance();
    for (auto _ : state) {
        d->touchBegan(0, at);
        d->touchEnded(0, at);
    }
    state.counters["clicks"] = static_cast<double>(board.clicks);
    Director::destroyInstance();
}

} // namespace

BENCHMARK(BM_TapBoard)
    ->ArgNames({"cards", "modal"})
    ->Args({36, 0})
    ->Args({36, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
