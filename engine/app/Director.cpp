/*
 * Advances the game frame by frame and decides when the next frame is worth running. runOnce()
 * compares the clock with the due time, mainLoop() does the work of one frame, and
 * timeToNextChange() then tells how long the loop may rest. Scene requests are parked in
 * m_nextScene and applied by setNextScene() between the updates and the drawing, so a scene is not
 * taken down inside its own timer or action. Scenes, overlay and view are held by reference count,
 * and every hand-over below keeps one reference per pointer.
 */
#include "engine/app/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/app/View.h"
#include "engine/base/FrameHooks.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionScene.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

namespace {
Director* s_instance = nullptr;

// Scene objects made before anything else start the Director, as they always could.
const bool s_hostFactory =
    (SceneHost::setFactory([]() -> SceneHost* { return Director::getInstance(); }), true);
} // namespace

Director* Director::getInstance() {
    if (!s_instance) {
        // The pointer is set only once the constructor has returned, so nothing the constructor
        // calls may use getInstance(): that would start a second Director.
        s_instance = new Director();
        SceneHost::setCurrent(s_instance);
    }
    return s_instance;
}

void Director::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
    SceneHost::setCurrent(nullptr);
}

Director::Director() {
    m_scheduler = new Scheduler();
    m_actionManager = new ActionManager();
    m_eventDispatcher = new EventDispatcher();
    ActionManager* am = m_actionManager;
    // Actions are driven by the scheduler, so skipping the scheduler's update in a pause stops
    // them as well.
    m_scheduler->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::kSystemPriority, false);
}

Director::~Director() {
    // s_instance stays valid while the scenes go: their nodes still reach the Director.
    cancelAllTouches();
    // Ending the transition first puts its incoming scene in m_runningScene, which the next line
    // then retires like any other.
    if (auto* t = dynamic_cast<TransitionScene*>(m_runningScene)) endTransition(t);
    if (m_runningScene) retire(m_runningScene);
    m_runningScene = nullptr;
    if (m_nextScene) {
        // A scene still waiting was never entered, so it gets no exit notifications, just the loss
        // of its reference.
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    setOverlayNode(nullptr);
    // Drained while the scheduler, action manager and dispatcher still exist, since objects freed
    // here may reach for them.
    AutoreleasePool::defaultPool().clear();
    m_renderer.reset();
    if (m_view) m_view->release();
    m_view = nullptr;
    // Drops the callback that holds the bare action manager pointer before that object is
    // released.
    m_scheduler->unscheduleAll();
    m_eventDispatcher->release();
    m_actionManager->release();
    m_scheduler->release();
    AutoreleasePool::defaultPool().clear();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene || m_nextScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    m_nextScene = scene;
    // Inside a frame mainLoop() makes the switch itself, after the updates.
    if (!m_inFrame) setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_runningScene && !m_nextScene && !m_inFrame) {
        runWithScene(scene);
        return;
    }
    // Retained before the older request is released, so asking twice for the same scene cannot
    // free it.
    scene->retain();
    if (m_nextScene) m_nextScene->release(); // the latest request wins
    m_nextScene = scene;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(m_runningScene) != nullptr ||
           dynamic_cast<TransitionScene*>(m_nextScene) != nullptr;
}

void Director::setNextScene() {
    Scene* next = m_nextScene;
    // Cleared first, so that a scene requested from onEnter() below is kept for a later frame and
    // not overwritten.
    m_nextScene = nullptr;
    if (!next) return;

    if (auto* running = dynamic_cast<TransitionScene*>(m_runningScene)) {
        // The transition ends, normally or cut short by a newer request.
        endTransition(running);
        // The request was for the transition's own incoming scene, which endTransition() has just
        // made the running one. It holds its own reference, so the request's is given back.
        if (next == m_runningScene) {
            next->release();
            return;
        }
    }

    if (next == m_runningScene) {
        next->release(); // already on screen
        return;
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        if (transition->getInScene() == m_runningScene) {
            next->release(); // a change to the scene already on screen changes nothing
            return;
        }
        cancelAllTouches();
        // The transition must take hold of the old scene before the Director lets go, or the old
        // scene could be freed here. It is not retired at this point.
        transition->setOutScene(m_runningScene);
        if (m_runningScene) m_runningScene->release(); // now held by the transition
        m_runningScene = transition;
        transition->onEnter();
        transition->onEnterTransitionFinished();
        return;
    }

    if (m_runningScene) retire(m_runningScene);
    // The reference taken with the request passes to m_runningScene. It is set before onEnter(),
    // so the scene finds itself as the running one there.
    m_runningScene = next;
    next->onEnter();
    next->onEnterTransitionFinished();
}

// The new node enters before the old one is retired, and m_overlay changes last, so
// getOverlayNode() gives the old node during those callbacks. Passing null just removes the
// overlay.
void Director::setOverlayNode(Node* node) {
    if (node == m_overlay) return;
    if (node) {
        node->retain();
        node->onEnter();
        node->onEnterTransitionFinished();
    }
    if (m_overlay) retire(m_overlay);
    m_overlay = node;
}

void Director::retire(Node* node) {
    node->onExitTransitionStarted();
    node->onExit();
    node->cleanup();
    // May free the node, so callers replace their pointer right after.
    node->release();
}

void Director::endTransition(TransitionScene* transition) {
    Scene* in = transition->getInScene();
    // The transition may hold the last reference to its incoming scene, so the Director takes its
    // own before releasing the transition. The incoming scene must not be null.
    in->retain();
    transition->finishScenes();
    transition->onExit();
    transition->cleanup();
    transition->release();
    m_runningScene = in;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

int Director::addFrameHook(FrameHook hook) {
    return FrameHooks::add(std::move(hook));
}

void Director::removeFrameHook(int id) {
    FrameHooks::remove(id);
}

void Director::mainLoop(float dt) {
    if (m_ended) return;
    m_inFrame = true;
    m_deltaTime = dt;

    FrameHooks::run(dt);

    // A pause skips only this step; hooks, scene changes and drawing go on.
    if (!m_paused) m_scheduler->update(dt);
    if (m_nextScene) setNextScene();
    drawFrame();
    m_inFrame = false;
    // Drained last, so objects autoreleased during the frame live until it has been drawn.
    AutoreleasePool::defaultPool().clear();
    ++m_totalFrames;
}

namespace {
double clockSeconds() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}
} // namespace

double Director::timeToNextChange() const {
    if (m_nextScene || isInTransition()) return 0;
    // Where only changed frames are drawn on whole pixels, a move that stays on its pixels waits.
    AffineTransform grid;
    // Without both a recorder and a renderer that reports a grid, null is passed on and moves are
    // not measured against pixels.
    const bool onGrid = m_recorder && m_renderer && m_renderer->pixelGrid(grid);
    const double actions = m_actionManager->timeToNextChange(onGrid ? &grid : nullptr);
    if (actions <= 0) return 0;
    // The earlier of the two wins: actions quiet for 0.8 s and a timer due in 0.3 s give 0.3.
    return std::min(actions, static_cast<double>(m_scheduler->timeToNextDue()));
}

double Director::runOnce() {
    if (m_ended) return 0;
    const double interval = m_animationInterval;
    const double now = clockSeconds();
    if (!m_loopStarted || takeSkipNextDelta()) {
        // The first frame is drawn at once; after a stall the next frame counts one interval.
        m_loopStarted = true;
        // Dating the last frame one interval back makes this frame due now with a step of exactly
        // one interval, however long the real gap was.
        m_lastFrameAt = now - interval;
        m_nextDueAt = now;
    }
    if (!m_animating) {
        m_lastFrameAt = now; // nothing runs in the background
        // While animation is stopped the caller looks in again after a tenth of a second.
        return 0.1;
    }
    if (FrameHooks::takeFrameRequest()) m_frameRequested = true;
    // A request can only bring the frame forward, and not closer than one interval to the last.
    // With the last frame at 10.0 s, the next due at 10.5 and 60 frames a second, it moves to
    // about 10.017.
    if (m_frameRequested) m_nextDueAt = std::min(m_nextDueAt, m_lastFrameAt + interval);
    if (now < m_nextDueAt) return m_nextDueAt - now;
    // Cleared before the frame runs, so a request made during it is still seen below.
    m_frameRequested = false;
    // The step is the whole real gap: after a quiet 0.4 s, timers and actions advance by 0.4 s.
    const double dt = now - m_lastFrameAt;
    m_lastFrameAt = now;
    mainLoop(static_cast<float>(dt));
    const double quiet = m_paused ? kLongestWait : timeToNextChange();
    // At the default interval, a quiet time of 0 becomes one interval, 0.4 s stays, and 5 s is cut
    // to 1 s.
    m_nextDueAt = now + std::clamp(quiet, interval, kLongestWait);
    if (m_frameRequested || FrameHooks::takeFrameRequest()) {
        m_frameRequested = true; // asked for during the frame: the next one comes at the cadence
        m_nextDueAt = now + interval;
    }
    // The clock is read again because the frame itself took time: 5 ms of work in a 16.7 ms
    // interval leaves about 11.7 ms to wait.
    return std::max(0.0, m_nextDueAt - clockSeconds());
}

void Director::stepFrames(int n, float dt) {
    for (int i = 0; i < n && !m_ended; ++i)
        mainLoop(dt);
}

void Director::drawFrame() {
    if (!m_renderer) return;
    // With a recorder the scene draws into a list of calls first, and the real renderer is touched
    // only if that list differs from the last.
    Renderer& target = m_recorder ? static_cast<Renderer&>(*m_recorder) : *m_renderer;
    if (m_recorder) {
        AffineTransform grid;
        m_recorder->setPixelGrid(m_renderer->pixelGrid(grid) ? &grid : nullptr);
    }
    target.beginFrame();
    if (m_runningScene) m_runningScene->visit(target, AffineTransform::identity());
    // Visited after the scene, so it lies on top.
    if (m_overlay) m_overlay->visit(target, AffineTransform::identity());
    target.endFrame();
    if (m_recorder) {
        if (!m_recorder->changed()) return;
        m_recorder->replay(*m_renderer);
    }
    ++m_drawnFrames;
}

void Director::setDrawOnlyChangedFrames(bool on) {
    m_drawOnlyChanged = on;
    if (!on)
        m_recorder.reset();
    else if (!m_recorder)
        m_recorder = std::make_unique<FrameRecorder>();
}

void Director::invalidateFrame() {
    // Both steps are needed: the recorder would otherwise find nothing changed, and the loop could
    // rest up to kLongestWait before looking.
    if (m_recorder) m_recorder->invalidate();
    requestFrame();
}

void Director::pause() {
    m_paused = true;
}
void Director::resume() {
    m_paused = false;
    // Time spent paused must not reach the game as one large step.
    m_skipNextDelta = true;
}
void Director::end() {
    m_ended = true;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) m_animationInterval = seconds;
}

// ---------------------------------------------------------------------------------------------
// View

void Director::setView(View* view) {
    if (view == m_view) return;
    if (view) view->retain();
    if (m_view) m_view->release();
    m_view = view;
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size(kDesignWidth, kDesignHeight);
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2();
}

Size Director::getDesignSize() const {
    Size design = m_view ? m_view->getDesignResolutionSize() : Size();
    // Also covers a view whose design size has not been set yet.
    if (design.width <= 0 || design.height <= 0) design = Size(kDesignWidth, kDesignHeight);
    return design;
}

SDL_Window* Director::getWindow() const {
    return m_view ? m_view->getWindow() : nullptr;
}

Vec2 Director::designToWindow(const Vec2& designPoint) const {
    return m_view ? m_view->designToWindow(designPoint) : designPoint;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    m_renderer = std::move(renderer);
    // A new renderer has shown nothing yet, so the recorder's idea of what is on screen no longer
    // holds.
    invalidateFrame();
}

Vec2 Director::windowToDesign(const Vec2& p) const {
    return m_view ? m_view->windowToDesign(p) : p;
}

} // namespace engine
