#pragma once
// The splash screen every start passes through: the studio's logo on white for at least 3 s,
// until the host's consent process is over; then once on to the title screen.
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class Logo : public KvLayer {
public:
    static constexpr float kStepInterval = 0.5f;
    static constexpr float kMinSeconds = 3.0f;
    static constexpr const char* kSceneName = "Logo";

    static engine::Scene* scene();
    static Logo* create();
    ~Logo() override;

    bool init() override;
    void onEnter() override { KvLayer::onEnter(); }
    void onExit() override { KvLayer::onExit(); }
    // Touches and the back key do nothing here.
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) override {}

    void timer(float dt);

    float m_elapsed = 0;
    bool m_done = false;

protected:
    Logo();
    // The more-games screen of the cross-promotion may follow the logo; it is not part of this
    // game, so the title screen always does.
    static bool isMoreViewOk() { return false; }
};
