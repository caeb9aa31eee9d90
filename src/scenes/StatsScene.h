#pragma once
// The statistics screen, reached from the title: a table per mode, the best arcade run, the
// longest streak of days, stars per block of 50 stages and a bar chart of the accuracy of the
// last 30 games. It only reads; the back button and the back key return to the title.
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine
class GameStats;
class SaveData;

class StatsScene : public KvLayer {
public:
    static constexpr const char* kSceneName = "StatsScene";
    static constexpr float kChartHeight = 180.0f;

    static engine::Scene* scene();
    static StatsScene* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;
    bool onClick_Back(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);

    // The chart's bars, oldest first (tests read their heights).
    engine::Node* chart() const { return m_chart; }

private:
    StatsScene() = default;
    void buildTable(const GameStats& stats);
    void buildTotals(const GameStats& stats, const SaveData* save);
    void buildChart(const GameStats& stats);
    void addText(const std::string& text, float x, float y, float size, float width, int align);
    std::string text(const char* key) const;
    void leave();

    engine::Node* m_chart = nullptr;
    bool m_leaving = false;
};
