// The game played by keys alone through the real program: no tap or drag in these scripts.
#include "GameRun.h"

#include <gtest/gtest.h>

namespace {

// Title: the first key shows the frame on the main choice, the stage button. Stage select: down
// to the bottom of the list's left column, stage 1.
const std::string kToStageOne = e2e::toTitle() +
                                "key down\nkey enter\nwait 1.5\nexpect-scene StageScene\n"
                                "key down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\n"
                                "key down\nkey enter\nwait 4\nexpect-scene PlayScene\n";

} // namespace

TEST(KeyboardPlay, StageOneIsPlayedToItsEndByKeys) {
    testsupport::TempDir data;
    // The seed fixes the deal on two columns of three: pairs at cards 2-3, 4-5 and 1-6 in
    // reading order. The frame starts on the pause button. It stays on a card that Enter turned,
    // and after a pair bursts it goes to the nearest live card: 1 after 2-3, 6 after 5-4.
    const std::string first = "key right\nkey enter\nkey right\nkey space\nwait 2.3\n";
    const std::string second = "key down\nkey enter\nkey left\nkey space\nwait 2.3\n";
    const std::string last = "key enter\nkey left\nkey space\nwait 3\n";
    const auto run = e2e::runGame(data, {},
                                  kToStageOne + "key right\nkey right\n" + first + second + last +
                                      // The result's first button, not the dimmed pause button.
                                      "expect-scene PlayScene\nkey enter\nwait 2\nexpect-scene StageScene\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const e2e::Stored disk = e2e::stored(data);
    EXPECT_TRUE(disk.cleared(0));
    EXPECT_FALSE(disk.locked(1)) << "clearing stage 1 opens stage 2";
}

TEST(KeyboardPlay, ThePauseMenuOpensAndIsUsedByKeys) {
    // The frame starts on the pause button; Enter opens the menu, whose buttons run top down:
    // sound, main menu, stage select, new game, continue. Leaving asks first: no, yes.
    const std::string yes = "wait 0.5\nkey right\nkey enter\nwait 2\n";
    const struct {
        const char* name;
        std::string keys;
        const char* scene;
    } cases[] = {
        {"stage select", "key down\nkey down\nkey enter\n" + yes, "StageScene"},
        {"main menu", "key down\nkey enter\n" + yes, "TitleScene"},
        {"no keeps the menu",
         "key down\nkey enter\nwait 0.5\nkey enter\nwait 0.5\nkey down\nkey enter\n" + yes, "StageScene"},
        // Left from the first button wraps to the last. The frame comes back to the pause button,
        // and in the menu again to continue, from where right wraps to the first button.
        {"continue, then pause again",
         "key left\nkey enter\nwait 2.5\nkey enter\nwait 1\nkey right\nkey down\nkey enter\n" + yes,
         "TitleScene"},
        {"backspace resumes, escape pauses",
         "key backspace\nwait 1\nkey escape\nwait 1\nkey down\nkey enter\n" + yes, "TitleScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        const auto run = e2e::runGame(data, {},
                                      kToStageOne + "key right\nkey enter\nwait 1\n" + c.keys +
                                          "expect-scene " + c.scene + "\n");
        EXPECT_EQ(run.status, 0) << run.output;
    }
}
