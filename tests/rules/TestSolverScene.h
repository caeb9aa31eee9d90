#pragma once
// A play screen reduced to what the solver calls: it records every call-back, owns a board layer
// and the game's seats, and lets a test switch its touch input or change the mode.
#include "rules/GameData.h"
#include "rules/SolverScene.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <string>
#include <utility>
#include <vector>

class TestSolverScene : public SolverScene {
public:
    int gameMode() const override { return mode; }
    int stageIndex() const override { return stage; }
    int getTutorEnd() const override { return tutorEnd; }
    void setTutorEnd(int value) override { tutorEnd = value; }
    int cardDesignIndex() const override { return design; }
    // The photo theme's kept pictures, repeated over the kinds as the player's deck does.
    std::string photoFace(int kind, bool& repeated) const override {
        repeated = false;
        if (photos.empty() || kind < 1) return {};
        repeated = kind > static_cast<int>(photos.size());
        return photos[static_cast<size_t>(kind - 1) % photos.size()];
    }
    void playEffect(const std::string& id) override { sounds.push_back(id); }
    GameData* gameData() override { return &data; }
    // Made on first use, so tests of the stage numbers need no engine.
    engine::Node* boardLayer() override {
        if (!m_board) m_board = engine::Node::create();
        return m_board.get();
    }
    bool isSceneTouchEnabled() const override { return touchEnabled; }

    void checkStageEvent() override { ++stageEvents; }
    void showEffectLayer(int type, int kind) override { effects.emplace_back(type, kind); }
    void player_data_refresh() override { ++refreshes; }
    void player_CardOpenAni() override { ++cardOpenPulses; }
    void checkMultiEvent(bool flag, int score, const std::string& text) override {
        multiScores.push_back(score);
    }
    void showHintFocus() override { ++hintFocus; }
    void removeObject(engine::Node* node) override {
        ++removedObjects;
        if (node) node->removeFromParent(true);
    }

    int mode = 0;
    int stage = 0;
    int tutorEnd = 1;
    int design = 0;
    std::vector<std::string> photos;
    bool touchEnabled = true;
    GameData data;

    std::vector<std::string> sounds;
    std::vector<std::pair<int, int>> effects;
    std::vector<int> multiScores;
    int stageEvents = 0;
    int refreshes = 0;
    int cardOpenPulses = 0;
    int hintFocus = 0;
    int removedObjects = 0;

private:
    engine::RefPtr<engine::Node> m_board;
};
