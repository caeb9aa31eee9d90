#pragma once
// The application object: sets up the drawing surface, starts the core, arranges the asset
// search paths, locks the campaign on the very first start and shows the first screen. It also
// runs the program's headless mode (scripted runs) and tears everything down in an order where
// no screen outlives the core it talks to.
//
// The screens live above this layer, so the program hands in how to make them (FirstScreens).
#include "app/GameOptions.h"
#include "app/WindowPlace.h"
#include "engine/app/Application.h"
#include "util/InstanceLock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine
class DesktopHost;

class GameApp : public engine::Application {
public:
    // What the start needs of the consent and screen folders.
    struct FirstScreens {
        std::function<void()> checkGdpr;           // the EU check, run before the first screen
        std::function<bool()> agreementDue;        // the terms screen comes first
        std::function<engine::Scene*()> agreement; // the terms screen
        std::function<void()> consentRequest;      // ask the host for its consent form
        std::function<engine::Scene*()> logo;      // the logo screen
        std::function<void()> dispose;             // the consent managers, at the very end
        // The name of the screen a scene shows (scripts and tests ask for it).
        std::function<std::string(engine::Scene*)> nameOf;
        // Drawn over every screen and hearing keys before it (the keyboard focus frame).
        std::function<engine::Node*()> overlay;
    };

    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;
    static constexpr const char* kWindowTitle = "Velumi";
    static constexpr const char* kTierDirectory = "gfx/game/small";
    static constexpr const char* kFallbackDirectory = "gfx/game/en";
    static constexpr int kFirstLockedStage = 1;
    static constexpr int kCampaignStages = 500;
    // A scripted or headless run that takes longer than this in real time is stopped.
    static constexpr int kWatchdogSeconds = 300;
    // The overlay of the first screens sits over the toasts.
    static constexpr int kOverlayZ = 100;

    GameApp(GameOptions options, FirstScreens screens);
    ~GameApp() override;

    // Search paths after the asset root for a device language: tier, language, English.
    static std::vector<std::string> searchPathsFor(const std::string& language);

    bool launchFinished() override;
    void enteredBackground() override;
    void enteringForeground() override;
    engine::ContextAttributes contextAttributes() const override;
    void screenSizeChanged(int width, int height) override;
    // The desktop host hears the close button and lets the running screen ask first.
    void closeRequested() override {}
    void windowPlaceChanged() override;
    void fileDropped(const std::string& path) override;
    void mainLoopEnded() override;

    // The whole program after the command line: a window, or a headless run. Exit status.
    int runProgram();
    // Headless: the start sequence, then the script (or, without one, until the title shows).
    int runHeadless();

    // Writes what is on screen as PNG (drawn by the software renderer).
    bool writeScreenshot(const std::string& file) const;
    // The screen on show ("TitleScene", "StageScene", ...), "transition" during a scene change.
    std::string runningSceneName() const;
    // A named key as a script or the desktop sends it.
    void sendKey(const std::string& name);

    // The teardown, in order: the running screen, the core, the device variables, sound, the
    // engine, the consent managers, the desktop host. Runs once; the destructor calls it.
    void shutdown();

    DesktopHost* desktopHost() const { return m_host.get(); }
    const GameOptions& options() const { return m_options; }

private:
    // The steps of launchFinished, in order; a false one ends the start.
    bool claimFolders(); // assets, the writable folder and its lock
    void startHost();
    bool setUpDisplay(); // window or headless, overlay, design resolution
    void addDeck(const std::string& dir);
    bool startCore(); // the application core, its texts and sound, the random seed
    void showFirstScreen();
    void watchFirstFrame(); // logs how long the start took to draw
    bool setUpWindow();
    void setUpHeadless();
    // The usable areas of the screens, and the window's size and place kept for the next start.
    static std::vector<WindowPlace::Rect> displays();
    void rememberWindow();
    void lockCampaignOnFirstStart();
    void watchForTitleShot();

    GameOptions m_options;
    FirstScreens m_screens;
    std::unique_ptr<DesktopHost> m_host;
    std::string m_tempDataDir; // a headless run without --data-dir plays in a fresh folder
    int m_shotHook = 0;
    int m_frameHook = 0;
    int m_placeHook = 0;
    float m_placeQuiet = -1; // seconds since the window last moved; below 0: nothing to write
    int m_framesSeen = 0;
    std::chrono::steady_clock::time_point m_createdAt;
    bool m_started = false;
    bool m_shutDown = false;
    bool m_shotFailed = false;
    InstanceLock m_instanceLock; // held for the whole run: one game per data folder
};
