/*
 * Holds a reference on both scenes and adds up frame time until it hands the incoming scene to the
 * scene host; finishScenes() separately ends the outgoing one. setOutScene() has to come before
 * onEnter() for the old scene to hear that the change began.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/actions/Action.h"
#include "engine/scene/SceneHost.h"

#include <algorithm>

namespace engine {

TransitionScene::~TransitionScene() {
    if (m_outScene) m_outScene->release();
    if (m_inScene) m_inScene->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    m_duration = std::max(0.0f, seconds);
    m_inScene = inScene;
    m_inScene->retain();
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (m_duration <= 0) return 1.0f;
    return std::clamp(m_elapsed / m_duration, 0.0f, 1.0f);
}

void TransitionScene::setOutScene(Scene* out) {
    // Retaining first keeps the scene alive when the same one is set again.
    if (out) out->retain();
    if (m_outScene) m_outScene->release();
    m_outScene = out;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (m_outScene) m_outScene->onExitTransitionStarted();
    m_inScene->onEnter();
    progressChanged(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (m_finishRequested) return;
    m_elapsed += dt;
    bool done = m_elapsed + ActionInterval::kTimeEpsilon >= m_duration;
    progressChanged(done ? 1.0f : getProgress());
    if (done) {
        // Set before the call, so later updates return early and the replacement is requested only
        // once.
        m_finishRequested = true;
        SceneHost::current()->replaceScene(m_inScene);
    }
}

void TransitionScene::finishScenes() {
    if (m_finished) return;
    m_finished = true;
    m_finishRequested = true;
    progressChanged(1);
    if (Scene* out = m_outScene) {
        // Cleared first, so exit call-backs find no outgoing scene here; the local pointer carries
        // the reference released below.
        m_outScene = nullptr;
        out->onExit();
        out->cleanup();
        out->release();
    }
    m_inScene->onEnterTransitionFinished();
}

void TransitionScene::onExit() {
    // The two scenes are not children: their notifications come from finishScenes().
    Scene::onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::visitScene(Scene* scene, Renderer& renderer, const AffineTransform& world) {
    if (scene) scene->visit(renderer, world);
}

} // namespace engine
