/*
 * Lays out the player's saved results once, as labels and plain coloured rectangles at fixed
 * positions. init loads a single GameStats snapshot and passes it to buildTable, buildTotals and
 * buildChart, so the three parts agree with each other. Labels go through addText at z 2, above
 * the row bands at 0 and the lines and bars at 1. The back button and the back key both end in
 * leave, which acts once and fades to a newly built title scene.
 */
#include "scenes/StatsScene.h"

#include "app/AppManager.h"
#include "app/GameStats.h"
#include "app/SaveData.h"
#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "host/HostOps.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {
const Color3B kInk(82, 58, 40);
const Color3B kAccent(204, 102, 0);
constexpr int kLeft = 0, kCentre = 1, kRight = 2;

std::string number(int64_t n) {
    return std::to_string(n);
}

// Integer arithmetic on tenths of a percent, so nothing is rounded: 875 gives 87.5% and 1000 gives
// 100.0%.
std::string percent(int thousandths) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%d%%", thousandths / 10, thousandths % 10);
    return buffer;
}

// Hours and minutes, with leftover seconds dropped: 7384 seconds hold 2 whole hours and 123 whole
// minutes, 123 % 60 is 3, and the text is 2:03.
std::string duration(int64_t seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
    return buffer;
}

// An untextured sprite: a filled rectangle of the engine's own.
Sprite* box(float width, float height, const Color3B& colour) {
    Sprite* s = Sprite::create();
    if (!s) return nullptr;
    s->setTextureRect(Rect(0, 0, width, height));
    s->setColor(colour);
    return s;
}
} // namespace

Scene* StatsScene::scene() {
    Scene* scene = Scene::create();
    // If the layer can't be made, the caller still gets a scene, just an empty one.
    if (StatsScene* layer = StatsScene::create()) scene->addChild(layer);
    scene->setName(kSceneName);
    return scene;
}

StatsScene* StatsScene::create() {
    auto* layer = new StatsScene();
    return finishCreate(layer, layer->init());
}

std::string StatsScene::text(const char* key) const {
    AppManager* core = AppManager::sharedAppManager();
    return core ? core->getstringDataStr(key) : std::string();
}

// align decides both how the text sits in its label and what x means: the left edge, the middle or
// the right edge. A right-aligned label at x 696 with width 220 therefore spans 476 to 696.
void StatsScene::addText(const std::string& s, float x, float y, float size, float width, int align) {
    const TextHAlignment h = align == kLeft
                                 ? TextHAlignment::LEFT
                                 : (align == kCentre ? TextHAlignment::CENTER : TextHAlignment::RIGHT);
    Label* label = Label::createWithSystemFont(s, "", size, Size(width, 0), h, TextVAlignment::CENTER);
    if (!label) return;
    label->setAnchorPoint(Vec2(align == kLeft ? 0.0f : (align == kCentre ? 0.5f : 1.0f), 0.5f));
    label->setPosition(x, y);
    label->setColor(kInk);
    addChild(label, 2);
}

bool StatsScene::init() {
    if (!KvLayer::init(Color4B(255, 246, 228, 255))) return false;
    setTouchInputEnabled(true);
    setKeyInputEnabled(true);
    HostOps::sendTrackerScreenInfo("STATS");
    if (TouchSprite* back =
            TouchSprite::create("common/option_0.webp", nullptr, nullptr, this, &StatsScene::onClick_Back)) {
        back->setSelectedImageAutoCreate();
        back->setPosition(62, 1200);
        addChild(back, 3);
    }
    addText(text("stats_title"), 360, 1200, 44, 460, kCentre);
    const GameStats stats = GameStats::load();
    AppManager* core = AppManager::sharedAppManager();
    buildTable(stats);
    // Without a manager the save is null, which buildTotals accepts.
    buildTotals(stats, core ? core->m_saveData : nullptr);
    buildChart(stats);
    return true;
}

void StatsScene::buildTable(const GameStats& stats) {
    // Four mode columns right of the row names.
    const float colX[GameStats::kModes] = {330, 430, 530, 640};
    // The header stands at 1100 and row r at 1100 - 50 * (r + 1), so the six rows run from 1050
    // down to 800 and stay above the totals, which begin at 740.
    const float top = 1100, rowH = 50;
    for (int m = 0; m < GameStats::kModes; ++m) {
        const std::string key = "stats_mode" + std::to_string(m);
        addText(text(key.c_str()), colX[m], top, 20, 100, kCentre);
    }
    if (Sprite* rule = box(680, 2, kAccent)) {
        rule->setPosition(360, top - rowH / 2);
        addChild(rule, 1);
    }
    const char* rows[] = {"stats_played",   "stats_won",     "stats_pairs",
                          "stats_accuracy", "stats_perfect", "stats_time"};
    for (int r = 0; r < 6; ++r) {
        const float y = top - rowH * static_cast<float>(r + 1);
        if (r % 2 == 0)
            if (Sprite* band = box(700, rowH, Color3B(250, 232, 205))) {
                band->setPosition(360, y);
                addChild(band, 0);
            }
        addText(text(rows[r]), 24, y, 22, 250, kLeft);
        for (int m = 0; m < GameStats::kModes; ++m) {
            const GameStats::Mode& s = stats.modes[m];
            // Must keep the order of the names in rows, since value[r] is printed beside rows[r].
            // A new row goes into both lists at the same place, and the loop bound of 6 grows with
            // them.
            const std::string value[] = {number(s.played),           number(s.won),     number(s.pairs),
                                         percent(stats.accuracy(m)), number(s.perfect), duration(s.seconds)};
            addText(value[r], colX[m], y, 24, 100, kCentre);
        }
    }
}

void StatsScene::buildTotals(const GameStats& stats, const SaveData* save) {
    float y = 740;
    addText(text("stats_best"), 24, y, 22, 420, kLeft);
    addText(number(stats.bestArcadeScore) + " / " + number(stats.bestArcadeLevel), 696, y, 24, 220, kRight);
    y -= 46;
    addText(text("stats_streak"), 24, y, 22, 420, kLeft);
    addText(number(stats.longestStreak), 696, y, 24, 220, kRight);
    y -= 56;
    addText(text("stats_stars"), 24, y, 22, 672, kLeft);
    // Ten blocks of 50 stages, in two rows of five: "1-50" over its star count (of 150).
    for (int block = 0; block < 10; ++block) {
        int stars = 0;
        // Stage indices start at 0 while the label starts at 1: block 3 adds up stages 150 to 199
        // under the text 151-200. With no save the loop doesn't run and the block shows 0.
        for (int s = block * 50; s < block * 50 + 50 && save; ++s)
            stars += save->getSingleStageStarPoint(0, 0, s);
        // Block 7 is column 2 of the second row: x is 84 + 276 = 360, and by is 638 - 50 - 80 =
        // 508.
        const float x = 84 + 138 * static_cast<float>(block % 5);
        const float by = y - 50 - 80 * static_cast<float>(block / 5);
        addText(number(block * 50 + 1) + "-" + number(block * 50 + 50), x, by + 14, 16, 130, kCentre);
        addText(number(stars), x, by - 14, 24, 130, kCentre);
    }
}

void StatsScene::buildChart(const GameStats& stats) {
    const float base = 90, y = base + kChartHeight + 40;
    addText(text("stats_chart"), 24, y, 22, 672, kLeft);
    // Made before the check for an empty list, so chart() has a node to return even when no game
    // was played. The axis goes on the scene instead, which leaves the bars as the chart's only
    // children.
    m_chart = Node::create();
    addChild(m_chart, 1);
    if (Sprite* axis = box(680, 2, kInk)) {
        axis->setPosition(360, base);
        addChild(axis, 1);
    }
    if (stats.recent.empty()) {
        addText(text("stats_none"), 360, base + kChartHeight / 2, 24, 600, kCentre);
        return;
    }
    const float barW = 18, gap = 4.6f;
    // Bar centres start at 33 and step by 22.6. The thirtieth is at 688.4 and ends at 697.4, just
    // inside the axis, which ends at 700.
    float x = 24 + barW / 2;
    for (int accuracy : stats.recent) {
        // Accuracy is in thousandths: 850 gives a bar 153 high. The minimum of 2 keeps a game with
        // accuracy 0 visible.
        const float h = std::max(2.0f, kChartHeight * static_cast<float>(accuracy) / 1000.0f);
        if (Sprite* bar = box(barW, h, accuracy >= 1000 ? kAccent : Color3B(96, 160, 200))) {
            // Anchored at its foot, so the height grows upwards from the top of the axis line.
            bar->setAnchorPoint(Vec2(0.5f, 0));
            bar->setPosition(x, base + 1);
            m_chart->addChild(bar);
        }
        x += barW + gap;
    }
}

bool StatsScene::onClick_Back(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || !inside) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (AppManager* core = AppManager::sharedAppManager()) core->playSoundEffect("BTN_CLICK");
    leave();
    return true;
}

void StatsScene::onKeyReleased(KeyCode code, Event*) {
    if (code == KeyCode::BACK && isKeyInputEnabled()) leave();
}

void StatsScene::leave() {
    // Turning touch off doesn't stop the back key, so this flag keeps a second press during the
    // fade from building another title scene.
    if (m_leaving) return;
    m_leaving = true;
    setTouchInputEnabled(false);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, TitleScene::scene()));
}
