#pragma once
// A scene that stands in while the running scene gives way to a new one.
//
// When it starts, the old scene hears onExitTransitionStarted() and the new one onEnter(); both
// keep running while it lasts. When the time is up the old scene hears onExit() and is cleaned
// up, and the new scene hears onEnterTransitionFinished() and becomes the running scene.
// Subclasses only draw.
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, Scene* inScene);
    virtual void progressChanged(float progress) {}
    void visitScene(Scene* scene, Renderer& renderer, const AffineTransform& world);

private:
    friend class Director;
    // Called by the Director as the transition is put on screen.
    void setOutScene(Scene* out);
    // Ends the old scene and completes the new one's entry; safe to call more than once.
    void finishScenes();

    Scene* m_inScene = nullptr;
    Scene* m_outScene = nullptr;
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_finishRequested = false;
    bool m_finished = false;
};

} // namespace engine
