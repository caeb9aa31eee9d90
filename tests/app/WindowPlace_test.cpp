/*
 * These tests check how the game window's size and place are chosen from the options, the stored
 * settings and the list of screens. Each uses a settings file in its own temporary directory, so
 * no stored window leaks in from elsewhere. choose() treats size and place separately: a bad place
 * is dropped while the size stays, but a bad size drops both. remember() and keepAspect() write to
 * the same store that later calls read.
 */
#include "app/WindowPlace.h"

#include "app/GameOptions.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A member left empty is not written to the store at all, which differs from storing 0.
struct Stored {
    std::optional<int> w, h, x, y;
};

} // namespace

TEST(WindowPlace, TheStoredWindowIsUsedOnlyWhenItIsSaneAndOnAScreen) {
    // The second screen lies to the right of the first and starts above it, covering x 1920 to
    // 3000 and y -200 to 1700. A negative y is therefore valid there. A 600 wide window at x 1500
    // reaches 2100 and crosses from one screen to the other, so its place is refused.
    const std::vector<WindowPlace::Rect> screens{{0, 0, 1920, 1050}, {1920, -200, 1080, 1900}};
    const struct {
        const char* name;
        Stored stored;
        bool windowGiven;
        int w, h;
        std::optional<int> x, y;
    } cases[] = {
        {"nothing stored", {}, false, 450, 800, {}, {}},
        {"size and place", {600, 1000, 100, 20}, false, 600, 1000, 100, 20},
        {"on the second screen", {600, 1000, 2000, -100}, false, 600, 1000, 2000, -100},
        {"place off every screen", {600, 1000, -5000, 20}, false, 600, 1000, {}, {}},
        {"top edge hanging off", {600, 1000, 1500, 20}, false, 600, 1000, {}, {}},
        {"size only", {600, 1000, {}, {}}, false, 600, 1000, {}, {}},
        {"too small", {50, 1000, 10, 10}, false, 450, 800, {}, {}},
        {"absurd", {100000, -3, 10, 10}, false, 450, 800, {}, {}},
        {"larger than any screen", {3000, 3000, 0, 0}, false, 450, 800, {}, {}},
        {"the command line wins", {600, 1000, 100, 20}, true, 450, 800, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        engine::SettingsStore store(dir.file("settings.db"));
        if (c.stored.w) store.setInt(WindowPlace::kWidthKey, *c.stored.w);
        if (c.stored.h) store.setInt(WindowPlace::kHeightKey, *c.stored.h);
        if (c.stored.x) store.setInt(WindowPlace::kXKey, *c.stored.x);
        if (c.stored.y) store.setInt(WindowPlace::kYKey, *c.stored.y);
        GameOptions options;
        options.windowGiven = c.windowGiven;
        const WindowPlace::Geometry g = WindowPlace::choose(options, store, screens);
        EXPECT_EQ(g.width, c.w);
        EXPECT_EQ(g.height, c.h);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
    }
}

TEST(WindowPlace, TheDefaultWindowIsNineBySixteenAndFitsTheScreen) {
    testsupport::TempDir dir;
    engine::SettingsStore store(dir.file("settings.db"));
    // The height is 800 or 90 % of the first screen's height, whichever is less, and the width is
    // 9/16 of it, rounded down. For 600 that gives 540 and 303, although the second screen has
    // room for more.
    const struct {
        std::vector<WindowPlace::Rect> screens;
        int w, h;
    } cases[] = {
        {{}, 450, 800},
        {{{0, 0, 1920, 1050}}, 450, 800},
        {{{0, 0, 1366, 728}}, 368, 655}, // a small laptop: 90 % of its height, same shape
        {{{0, 0, 1024, 600}, {1024, 0, 1920, 1080}}, 303, 540},
    };
    for (const auto& c : cases) {
        const WindowPlace::Geometry g = WindowPlace::choose(GameOptions{}, store, c.screens);
        EXPECT_EQ(g.width, c.w);
        EXPECT_EQ(g.height, c.h);
        EXPECT_NEAR(static_cast<double>(g.width) / g.height, 9.0 / 16.0, 0.005);
    }
}

TEST(WindowPlace, ARememberedWindowComesBackAfterARestart) {
    testsupport::TempDir dir;
    {
        // The inner block ends this store before the file is opened again, so the values below can
        // only come from disk.
        engine::SettingsStore store(dir.file("settings.db"));
        WindowPlace::remember(store, {300, 40, 540, 960});
        WindowPlace::remember(store, {0, 0, 5, 5}); // no window is that small: ignored
        ASSERT_TRUE(store.flush());
    }
    engine::SettingsStore again(dir.file("settings.db"));
    const WindowPlace::Geometry g = WindowPlace::choose(GameOptions{}, again, {{0, 0, 1920, 1080}});
    EXPECT_EQ(g.width, 540);
    EXPECT_EQ(g.height, 960);
    EXPECT_EQ(g.x, 300);
    EXPECT_EQ(g.y, 40);
}

TEST(WindowPlace, KeepAspectIsRememberedUntilStretchIsAsked) {
    testsupport::TempDir dir;
    engine::SettingsStore store(dir.file("settings.db"));
    // The runs share one store and depend on their order: an option is saved, and a run without
    // one repeats the last choice.
    const auto run = [&](const char* option) {
        const char* argv[] = {"velumi", option};
        auto parsed = GameOptions::parse(option ? 2 : 1, argv);
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        return WindowPlace::keepAspect(parsed.options, store);
    };
    EXPECT_FALSE(run(nullptr)) << "the default stretches";
    EXPECT_TRUE(run("--keep-aspect"));
    EXPECT_TRUE(run(nullptr));
    EXPECT_FALSE(run("--stretch"));
    EXPECT_FALSE(run(nullptr));
    // The two options contradict each other, so giving both is a parse error and neither wins.
    const char* both[] = {"velumi", "--keep-aspect", "--stretch"};
    EXPECT_FALSE(GameOptions::parse(3, both).error.empty());
}
