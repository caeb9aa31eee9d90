#pragma once
// The stage select: the campaign's 500 stages on a vertical list, three a row in snake order,
// with the number and stars of every open stage and the stars earned out of 1500 at the top.
// A tap on an open stage starts it; a drag scrolls the list without starting anything.
#include "app/KvPlayGameListener.h"
#include "engine/base/Geometry.h"
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

#include <array>
#include <bitset>
#include <string>

namespace engine {
class ColorLayer;
class Label;
class Layer;
class Scene;
class ScrollView;
class Sprite;
} // namespace engine
class TouchSprite;

class StageScene : public KvLayer, public KvPlayGameListener {
public:
    static constexpr const char* kSceneName = "StageScene";
    static constexpr int kLevels = 1;
    static constexpr int kStages = 500;
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 215, kRowStep = 180, kFirstX = 130, kFirstY = 130;
    static constexpr float kViewWidth = 700, kViewHeight = 1015;
    static constexpr float kInnerHeight = 30190;
    static constexpr float kDecoInterval = 0.02f;
    static constexpr int kDecoPerStep = 5;
    static constexpr int kMaxStars = 1500;
    // Every 50th stage closes a chapter and wears a medal with the chapter's number.
    static constexpr int kChapterStages = 50;

    static engine::Scene* scene();
    static StageScene* create();
    ~StageScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionFinished() override;
    void onExitTransitionStarted() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // Where stage `index` sits in the scroll content.
    static engine::Vec2 stagePosition(int index);
    // The inner container's y that shows the player's next stage.
    static float scrollYFor(int questIndex);
    // The stars counter: "350 / 1500".
    static std::string starCounterText(int stars);

    void addScrollLayer(int level);
    void addStage(int level);
    void resetScrollLayerPos();
    void decorationTimer(float dt);
    void backKeyStep(float dt);
    void goSingleGame(int stage);
    // A tap on a locked stage: the tile shakes, the warning sounds and a toast names the stage
    // that opens the way on.
    void lockedFeedback(int stage);

    bool onClick_Stage(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                       bool inside);
    bool onClick_Menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);

    // The game service's events mean nothing here.
    void onLoginSuccess() override {}
    void onLoginFail() override {}
    void onLogoutSuccess() override {}
    void onLogoutFail() override {}
    void onLoginInvited() override {}
    void onInvited() override {}
    void onError(const std::string&) override {}
    void onMessage(const std::string&) override {}
    void onSetData(const std::string&) override {}

    int m_level = 0;
    int m_decoLevel = 0;
    std::array<int, kLevels> m_nextDecoStage{};
    std::array<bool, kLevels> m_decoDone{};
    std::array<std::bitset<kStages>, kLevels> m_decorated{};
    engine::Label* m_starTotalLabel = nullptr;
    engine::Sprite* m_stageBg = nullptr;
    engine::Layer* m_topLayer = nullptr;
    engine::Vec2 m_touchStart, m_touchNow, m_touchEnd;
    std::array<engine::ColorLayer*, kLevels> m_stageLayers{};
    std::array<engine::ScrollView*, kLevels> m_scrollViews{};
    std::array<float, kLevels> m_innerHeights{};
    std::array<bool, kLevels> m_scrollReady{};

protected:
    StageScene() = default;
    void decorate(int level, int stage);
    // Decorates the rows the list shows now, so no tile on screen waits for the timer.
    void decorateShown(int level);
    void leaveToTitle();
    bool isLocked(int stage) const;
};
