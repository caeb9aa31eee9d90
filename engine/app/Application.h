#pragma once
// Base of the game's application object. The game derives from it, overrides the operations the
// engine calls, and calls run(), which owns the main loop until the Director ends.
//
// On the desktop, run() pumps SDL events: the window's close button reaches closeRequested();
// minimising or hiding the window sends the app to the background, restoring or showing it
// brings it back (losing the keyboard focus does neither); a resize reaches
// screenSizeChanged(); the left mouse button is touch 0 (window pixels mapped to design pixels
// through the view); Escape and the mouse's back button are the back key.
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {

// Bits per channel and buffers the drawing surface is asked for.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamples = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object that exists (null when none does).
    static Application* getInstance();

    // Called once at the start of run(); returning false ends run() with exit code 1.
    virtual bool launchFinished() = 0;
    // The app leaves the screen (window minimised) and comes back.
    virtual void enteredBackground() {}
    virtual void enteringForeground() {}
    // Asked before the drawing surface is made.
    virtual ContextAttributes contextAttributes() const { return {}; }
    // The window's size changed (window pixels). The default gives the view the new frame size
    // and lays the design resolution out again.
    virtual void screenSizeChanged(int width, int height);
    // The window's close button. The default ends the Director; a game may ask the player first.
    virtual void closeRequested();
    // The window was moved or resized by the player or the window manager.
    virtual void windowPlaceChanged() {}
    // A file was dropped on the window (its path as the desktop gave it).
    virtual void fileDropped(const std::string& path) { (void)path; }
    // run()'s loop is over; the Director, its view and window still exist.
    virtual void mainLoopEnded() {}

    // Seconds per frame of the main loop (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    const ContextAttributes& getContextAttributes() const { return m_attributes; }

    // Runs the main loop until the Director ends; returns the exit code.
    int run();
    // Stops run() after at most this many frames (scripted and test runs).
    void setFrameLimit(std::optional<long> frames) { m_frameLimit = frames; }

    // One SDL event, as run() handles it (public so tests can feed events).
    void handleEvent(const SDL_Event& event);
    bool isInBackground() const { return m_inBackground; }
    // The browser's animation callback: one pass of the loop (Application_Web.cpp).
    void browserFrame();
    // Gives the view the window's real size when it differs from the frame size the view has
    // (a size change that came without its event). run() calls it every pass.
    void syncWindowSize();

private:
    // The loop of each platform (Application_Desktop.cpp, Application_Web.cpp); both call
    // pumpEvents() and stepOnce() so one pass is the same everywhere.
    int runLoop();
    void pumpEvents();
    // The Director's runOnce (a frame when one is due), then the first-picture note and the
    // frame limit. True when a frame ran; `wait` gets the seconds until the next is due.
    bool stepOnce(double& wait);

    static std::optional<KeyCode> mapKey(int sdlKey);
    void handleFinger(const SDL_Event& event);

    ContextAttributes m_attributes;
    std::optional<long> m_frameLimit;
    bool m_inBackground = false;
    bool m_mouseDown = false;
    std::map<int64_t, int> m_fingers; // SDL finger -> touch id
    bool m_shownFirst = false;
    long m_frames = 0;
};

} // namespace engine
