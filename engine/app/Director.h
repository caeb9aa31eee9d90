#pragma once
// The one Director: owns the scheduler, the action manager and the event dispatcher, holds the
// running scene and runs one frame at a time.
//
// A frame (mainLoop(dt), or stepFrames(n, dt) headless): the frame hooks run, then - unless the
// Director is paused - the actions and the timers; then a requested scene change takes effect;
// then the scene is drawn when a renderer is set; last the autorelease pool is drained.
//
// Input arrives between frames (the desktop loop, or the injection calls below) and is delivered
// at once in design coordinates. While a scene transition runs, touches and keys are dropped; a
// touch that was down when the transition began is cancelled.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/SceneHost.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class FrameRecorder;
class Renderer;
class Scene;
class Scheduler;
class Touch;
class TransitionScene;
class View;

class Director final : public SceneHost {
public:
    static Director* getInstance();
    // Ends the running scene (exit notifications and clean-up) and frees the Director; the next
    // getInstance() starts afresh. Tests call it between cases.
    static void destroyInstance();

    Scheduler* getScheduler() const override { return m_scheduler; }
    ActionManager* getActionManager() const override { return m_actionManager; }
    EventDispatcher* getEventDispatcher() const override { return m_eventDispatcher; }

    // --- scenes ---------------------------------------------------------------------------
    // With no running scene the scene starts at once; otherwise it is the same as replaceScene.
    void runWithScene(Scene* scene);
    // Takes effect at the next frame's safe point. Pass a transition scene for a fade or slide.
    void replaceScene(Scene* scene) override;
    Scene* getRunningScene() const { return m_runningScene; }
    // True while a transition runs or is about to start.
    bool isInTransition() const;

    // A node drawn above every scene and never replaced with them (toasts, debug text).
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return m_overlay; }

    // --- frame loop -----------------------------------------------------------------------
    void mainLoop(float dt);
    // One turn of the real-time loop (the desktop driver and the browser's frame call-back):
    // steps a frame, by the real time since the last one, when one is due, and returns the
    // seconds until the next is due. A frame is due one interval after the last while anything
    // moves or input came in; otherwise when the next timer or the end of a running wait is due.
    // The caller waits that long, or less when input or a wake-up (FrameHooks) comes.
    double runOnce();
    // Seconds of game time in which nothing is due to change that shows (0 while something
    // moves). Where only changed frames are drawn on whole pixels, a move counts when it reaches
    // the next pixel, and what only changes the looks of a hidden node not at all.
    double timeToNextChange() const;
    // Ask for a frame one interval after the last (input came in, the screen must be redrawn).
    void requestFrame() { m_frameRequested = true; }
    // The longest a turn waits with nothing due: a safety net for work nobody announced.
    static constexpr double kLongestWait = 1.0;
    // Headless: n frames of dt seconds each (nothing is drawn unless a renderer is set).
    void stepFrames(int n, float dt);
    // Stops actions and timers (drawing and input go on) until resume().
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // The main loop stops after the current frame.
    void end();
    bool isEnded() const { return m_ended; }
    // The desktop loop skips frames while animation is stopped.
    void stopAnimation() { m_animating = false; }
    void startAnimation() {
        m_animating = true;
        m_skipNextDelta = true;
    }
    bool isAnimating() const { return m_animating; }
    // The next real frame time is taken as one interval (after a stall or a return to the front).
    bool takeSkipNextDelta() {
        bool s = m_skipNextDelta;
        m_skipNextDelta = false;
        return s;
    }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    float getDeltaTime() const { return m_deltaTime; }
    unsigned long long getTotalFrames() const { return m_totalFrames; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }
    void setContentScaleFactor(float f) {
        if (f > 0) m_contentScale = f;
    }
    float getContentScaleFactor() const { return m_contentScale; }

    // Work that must run on the main thread once per frame (see FrameHooks).
    using FrameHook = std::function<void(float)>;
    static int addFrameHook(FrameHook hook);
    static void removeFrameHook(int id);

    // --- view and drawing -----------------------------------------------------------------
    void setView(View* view);
    View* getView() const { return m_view; }
    // The design area shown; 720 x 1280 until a view says otherwise.
    Size getVisibleSize() const override;
    Vec2 getVisibleOrigin() const override;
    Size getDesignSize() const override;
    SDL_Window* getWindow() const override;
    Vec2 designToWindow(const Vec2& designPoint) const override;
    Size getWinSize() const { return getVisibleSize(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return m_renderer.get(); }
    void drawFrame();
    // With this on, a frame is drawn and presented only when its drawing calls differ from the
    // frame on screen; the logic still steps every frame. The desktop loop turns it on.
    void setDrawOnlyChangedFrames(bool on);
    bool isDrawOnlyChangedFrames() const { return m_drawOnlyChanged; }
    // The screen must be drawn again next frame (window exposed, resized or remapped).
    void invalidateFrame();
    // Frames handed to the renderer since the Director started.
    unsigned long long getDrawnFrames() const { return m_drawnFrames; }

    // --- input (design coordinates, y up) -------------------------------------------------
    void touchBegan(int id, const Vec2& location);
    // The mouse wheel over a design point: the topmost shown scroll view under it scrolls.
    void mouseWheel(const Vec2& location, float notches);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);
    // Shorthands for scripted and headless runs (design pixels): a tap is a press and a release
    // at one point; release() without a point lifts the finger where it last was.
    void press(float x, float y, int id = 0) { touchBegan(id, Vec2(x, y)); }
    void move(float x, float y, int id = 0) { touchMoved(id, Vec2(x, y)); }
    void release(float x, float y, int id = 0) { touchEnded(id, Vec2(x, y)); }
    void release(int id = 0);
    void tap(float x, float y, int id = 0) {
        press(x, y, id);
        release(x, y, id);
    }
    void key(KeyCode code) {
        keyPressed(code);
        keyReleased(code);
    }
    // Typed text (UTF-8, as the keyboard layout and input method made it) goes to the one
    // receiver that asked for it, such as a name field; without one it is dropped.
    using TextReceiver = std::function<void(const std::string& utf8)>;
    void setTextReceiver(TextReceiver receiver) { m_textReceiver = std::move(receiver); }
    bool wantsText() const { return static_cast<bool>(m_textReceiver); }
    void textInput(const std::string& utf8);
    // Window pixels to design pixels through the view (identity without one).
    Vec2 windowToDesign(const Vec2& windowPoint) const;
    bool isTouchDown(int id) const { return m_touches.count(id) != 0; }

    static constexpr float kDesignWidth = 720;
    static constexpr float kDesignHeight = 1280;

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setNextScene();
    // Exit notifications, clean-up and the Director's reference.
    static void retire(Node* node);
    // The running transition gives way to its new scene, which becomes the running scene.
    void endTransition(TransitionScene* transition);
    void cancelAllTouches();
    void dispatchTouches(int phase, Touch* touch);
    std::vector<Node*> inputRoots() const;

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    EventDispatcher* m_eventDispatcher = nullptr;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    Node* m_overlay = nullptr;
    View* m_view = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<FrameRecorder> m_recorder; // set while only changed frames are drawn
    bool m_drawOnlyChanged = false;
    unsigned long long m_drawnFrames = 0;
    std::map<int, Touch*> m_touches; // retained while down

    bool m_paused = false;
    bool m_ended = false;
    TextReceiver m_textReceiver;
    bool m_animating = true;
    bool m_skipNextDelta = false;
    bool m_displayStats = false;
    bool m_inFrame = false;
    double m_animationInterval = 1.0 / 60.0;
    float m_deltaTime = 0;
    float m_contentScale = 1;
    unsigned long long m_totalFrames = 0;
    // runOnce's clock (seconds): when the last frame began and when the next is due.
    bool m_loopStarted = false;
    bool m_frameRequested = false;
    double m_lastFrameAt = 0;
    double m_nextDueAt = 0;
};

} // namespace engine
