// From the start of the program to a played stage, through the real binary and its scripts.
#include "GameRun.h"
#include "util/InstanceLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

using e2e::runGame;
using e2e::stored;
using testsupport::TempDir;

namespace {

// Stage 1's six cards (two columns, three rows) in design pixels.
const char* const kStage1Cards[] = {"246 700", "474 700", "246 472", "474 472", "246 244", "474 244"};

// Every two cards in turn: the pairs burst, the rest turn back, and the board ends cleared.
std::string playEveryPair() {
    // Needs no knowledge of the deal: six cards make 5 + 4 + 3 + 2 + 1 = 15 pairs, each taking 0.4
    // + 1.5 seconds, so the whole text runs for 28.5 seconds of game time. Places whose card has
    // already burst are still tapped.
    std::string s;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            s +=
                std::string("tap ") + kStage1Cards[i] + "\nwait 0.4\ntap " + kStage1Cards[j] + "\nwait 1.5\n";
    return s;
}

// Built before main by calling into another source file. That works because toTitle makes its text
// from a literal and uses no global object that might not be constructed yet.
const std::string kToStageSelect =
    e2e::toTitle() + "tap 194 777\nwait 1.2\nexpect-scene StageScene\nwait 2.5\n";

TEST(LaunchTest, FirstStartLocksEveryStageButTheFirstAndTheSecondStartWritesNoLock) {
    TempDir data;
    ASSERT_EQ(runGame(data, {}, "wait 0.1\nquit\n").status, 0);
    // Holds the folder's path and not a snapshot: asked after a later run, it would answer for
    // that run.
    const auto first = stored(data);
    EXPECT_FALSE(first.locked(0));
    // Indices from 0, so these are the player's stages 2, 3, 251 and 500. Every locked() call
    // loads the save again, hence a sample and not the whole range.
    for (int stage : {1, 2, 250, 499})
        EXPECT_TRUE(first.locked(stage)) << stage;
    EXPECT_EQ(first.settingInt("plcnt", 0), 1);

    // Clearing stage 1 opens stage 2; the next start must not lock it again.
    auto played = runGame(data, {},
                          kToStageSelect + "tap 140 140\nwait 1.0\nexpect-scene PlayScene\nwait 4\n" +
                              playEveryPair() + "wait 4\nshot " + data.file("result.png") + "\n");
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_TRUE(stored(data).cleared(0));
    EXPECT_GT(stored(data).stars(0), 0);
    EXPECT_FALSE(stored(data).locked(1));
    // This start is the one that could lock stage 2 again; the check before it only shows that
    // playing opened the stage.
    ASSERT_EQ(runGame(data, {}, "wait 0.1\nquit\n").status, 0);
    EXPECT_FALSE(stored(data).locked(1));
    // Three runs on one folder give 3: the first start, the played one and the last. A count that
    // began anew would show 1.
    EXPECT_EQ(stored(data).settingInt("plcnt", 0), 3);
}

TEST(LaunchTest, TheLogoStaysThreeSecondsThenTheTitleFollows) {
    TempDir data;
    // A tap and a back key during the logo must not cut it short, so it is still expected 2.8
    // seconds later. toTitle then adds its own 3.6 seconds, 6.4 in all, by which time the title
    // has to be there.
    auto run = runGame(
        data, {}, "expect-scene Logo\ntap 360 640\nkey back\nwait 2.8\nexpect-scene Logo\n" + e2e::toTitle());
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(LaunchTest, TheTitleOpensEveryLocalMode) {
    struct Case {
        const char* button;
        const char* scene;
    };
    // Each button gets a program and a folder of its own, so every case is a first start. Two of
    // the buttons lead to PlayScene, and the scene's name alone does not tell their modes apart.
    for (const Case& c :
         {Case{"194 777", "StageScene"}, Case{"542 777", "PlayScene"}, Case{"360 512", "PlayScene"}}) {
        TempDir data;
        auto run = runGame(data, {},
                           e2e::toTitle() + "tap " + c.button + "\nwait 1.2\nexpect-scene " + c.scene + "\n");
        EXPECT_EQ(run.status, 0) << c.button << "\n" << run.output;
    }
}

TEST(LaunchTest, DraggingTheStageListScrollsWithoutStartingAStageAndATapStartsIt) {
    TempDir data;
    // Heights count from the bottom of the screen, so the drag starts on stage 1's own button and
    // moves up. The last tap goes to that same point and has to start the stage, so the list must
    // also be back in its place by then.
    auto run =
        runGame(data, {},
                kToStageSelect + "drag 140 140 140 700 0.4\nwait 1.5\nexpect-scene StageScene\n"
                                 "tap 360 140\nwait 1.2\nexpect-scene StageScene\n" // stage 2 is locked
                                 "tap 140 140\nwait 1.2\nexpect-scene PlayScene\n");
    EXPECT_EQ(run.status, 0) << run.output;
}

// Where the options panel shows its rows on a desktop without store or help pages: the card
// themes under their caption, then sound, volume and language, Continue and the two access
// switches, centred.
constexpr const char* kOptionThemeTap = "tap 435 830\n";
constexpr const char* kOptionSoundTap = "tap 360 637\n";
// The Continue row. The panel has to be closed before a script can tap the title's buttons again.
constexpr const char* kOptionCloseTap = "tap 360 409\n";

TEST(LaunchTest, TheOptionsPanelSwitchesSoundAndCardTheme) {
    TempDir data;
    // The script quits with the panel still open, so both choices have to be stored without
    // Continue being tapped.
    auto run = runGame(data, {},
                       e2e::toTitle() + "tap 665 1101\nwait 0.2\n" + kOptionSoundTap + kOptionThemeTap +
                           "wait 0.2\nquit\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The fallback is the opposite of what is expected, so a key that was never written fails the
    // test. One tap on the sound row has to switch off both effects and music.
    EXPECT_FALSE(stored(data).settingBool("snd_on", true));
    EXPECT_FALSE(stored(data).settingBool("music_on", true));
    EXPECT_EQ(stored(data).settingInt("cardidx", 0), 2);
}

TEST(LaunchTest, TheNextBoardShowsTheChosenCardTheme) {
    // The same deal under two themes, caught during the face-up preview: the faces differ.
    auto board = [](const std::string& themeTaps) {
        // Every board starts from a fresh folder and runGame's fixed seed, which leaves the theme
        // as the difference between the pictures. The folder is local to the lambda, so the
        // picture is returned as bytes and not as a path.
        TempDir data;
        const std::string shot = data.file("board.png");
        auto run = runGame(data, {},
                           e2e::toTitle() + themeTaps +
                               "tap 542 777\nwait 2.6\nexpect-scene PlayScene\nshot " + shot + "\n");
        EXPECT_EQ(run.status, 0) << run.output;
        std::ifstream in(shot, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = board("");
    const std::string second =
        board(std::string("tap 665 1101\nwait 0.2\n") + kOptionThemeTap + kOptionCloseTap + "wait 0.2\n");
    // A picture that was not written reads as an empty text, which would differ from a real one
    // and let the comparison below pass.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first, board("")); // the same theme and seed draw the same board
}

TEST(LaunchTest, BackOnTheTitleAsksToQuitAndYesEndsTheProgram) {
    TempDir data;
    // Back opens the question, back again answers no, the third opens it again and yes ends the
    // run: the failing expectation after it is never reached.
    auto run =
        runGame(data, {},
                e2e::toTitle() + "key back\nwait 0.3\nkey back\nwait 0.3\nexpect-scene TitleScene\n"
                                 "key escape\nwait 0.3\ntap 564 511\nwait 0.3\nexpect-scene NeverShown\n");
    // Status 0 is the proof that yes ended the run: had the script gone on, the failed expectation
    // would have given status 1.
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(LaunchTest, KoreanFirstStartAsksForBothBoxesAndRemembersTheAgreement) {
    TempDir data;
    const std::string service = "tap 109 722\n", privacy = "tap 109 624\n", agree = "tap 360 140\nwait 0.2\n";
    // Agree is tapped three times: with no box ticked, with the service box alone, and with both.
    // The first two must leave the scene as it is; after the third the logo follows.
    auto run = runGame(data, {"--lang", "ko"},
                       "expect-scene AgreeScene\n" + agree + "expect-scene AgreeScene\n" + service + agree +
                           "expect-scene AgreeScene\n" + privacy + agree + "wait 1.3\nexpect-scene Logo\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(stored(data).settingBool("agree", false));
    EXPECT_EQ(stored(data).settingInt("POLICY_VER", 0), 20220101);
    // The same folder again, and no wait before the expectation: the stored agreement has to take
    // the program straight to the logo.
    auto again = runGame(data, {"--lang", "ko"}, "expect-scene Logo\n");
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST(LaunchTest, TheCountryDecidesWhetherTheEuCheckStops) {
    struct Case {
        const char* country;
        bool checkOn;
    };
    for (const Case& c : {Case{"us", false}, Case{"de", true}, Case{"gb", true}}) {
        TempDir data;
        ASSERT_EQ(runGame(data, {"--country", c.country}, "wait 0.1\nquit\n").status, 0);
        // A key that is missing reads as true here, so only a stored false can satisfy the us
        // case, for this key and the next.
        EXPECT_EQ(stored(data).settingBool("GDPR_CHECK_ON", true), c.checkOn) << c.country;
        // Nothing but the non-EU result writes the agreement key.
        EXPECT_EQ(stored(data).settingBool("GDPR_AGREE", true), c.checkOn) << c.country;
    }
}

TEST(LaunchTest, AScriptFaultNamesItsLine) {
    struct Case {
        const char* script;
        const char* line;
    };
    for (const Case& c :
         {Case{"wait 0.1\n# fine\njump 3\n", "line 3"}, Case{"wait 0.1\nexpect-scene StageScene\n", "line 2"},
          Case{"tap 1\n", "line 1"}, Case{"key tab\n", "line 1"}}) {
        TempDir data;
        auto run = runGame(data, {}, c.script);
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
}

TEST(LaunchTest, ABadOptionGetsOneLineAndStatusTwo) {
    // Goes through runProgram because runGame would add valid options of its own. The list mixes
    // an unknown name, values out of form or range, a missing value, a value given to a switch,
    // and --script and --realtime without the options that accompany them in the other tests.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--frobnicate"},
                                                                  {"--window", "12x9000"},
                                                                  {"--window", "wide"},
                                                                  {"--seed", "-4"},
                                                                  {"--lang"},
                                                                  {"--lang", "../../etc"},
                                                                  {"--script", "x.txt"},
                                                                  {"--realtime"},
                                                                  {"--mute=yes"}}) {
        auto run = e2e::runProgram(args);
        EXPECT_EQ(run.status, 2) << args[0];
        // The output holds stdout and stderr together, so one stray line on either stream fails
        // this.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    auto help = e2e::runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--lang", "--country", "--data-dir", "--assets", "--window", "--fullscreen", "--mute", "--headless",
          "--script", "--realtime", "--screenshot", "--seed", "--check-data", "--version"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST(LaunchTest, ARealtimeScriptTakesAtLeastItsSimulatedTime) {
    testsupport::TempDir data;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runGame(data, {"--realtime"}, "wait 1.5\nquit\n").status, 0);
    // The measured time includes starting and ending the program, so only a lower bound can be
    // expected.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(LaunchTest, TheDataCheckPassesOnTheAssetsAndNamesAMissingPicture) {
    auto good = e2e::runProgram({"--check-data", "--assets", VELUMI_ASSET_DIR});
    EXPECT_EQ(good.status, 0) << good.output;

    TempDir copy;
    // The picture is removed from a copy, since the other tests run on the real asset folder.
    std::filesystem::copy(VELUMI_ASSET_DIR, copy.path() / "assets", std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy.path() / "assets/gfx/game/small/stage/stage_select_btn_1.webp");
    auto bad = e2e::runProgram({"--check-data", "--assets", (copy.path() / "assets").string()});
    // Faulty data gives status 1, while a command line that cannot be used gives 2.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("stage/stage_select_btn_1.webp"), std::string::npos) << bad.output;
}

} // namespace

TEST(LaunchTest, ASecondGameOnTheSameDataFolderSaysSoAndEndsWithoutTouchingIt) {
    TempDir data;
    ASSERT_EQ(runGame(data, {}, "wait 0.1\nquit\n").status, 0);
    auto saveBytes = [&] {
        std::ifstream in(data.file("kvgames.sav"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = saveBytes();
    // Without this, a save that was never written would compare equal to itself below and the test
    // would show nothing.
    ASSERT_FALSE(before.empty());
    InstanceLock firstGame; // stands for a game that is still running on the folder
    // The lock is held by the test's own process, and the game started next is a separate one that
    // has to find it taken.
    ASSERT_TRUE(firstGame.acquire(data.path().string()));
    auto second = runGame(data, {}, e2e::toTitle() + "quit\n");
    EXPECT_EQ(second.status, 1);
    // A failed script also ends with status 1, so the message is what shows that the lock was the
    // reason.
    EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
    EXPECT_EQ(saveBytes(), before);
    // Released before the last run, which must succeed: the refusal came from the held lock and
    // not from something left in the folder.
    firstGame.release();
    EXPECT_EQ(runGame(data, {}, "wait 0.1\nquit\n").status, 0);
}

TEST(LaunchTest, TheWindowsSizeAndPlaceAreKeptForTheNextStart) {
    // Windowed runs (the offscreen video driver) that end on the title screen's picture.
    TempDir data;
    const std::string shot = data.file("title.png");
    // With no script, runGame adds no --headless, so the program opens a window.
    auto run = runGame(data, {"--screenshot", shot});
    ASSERT_EQ(run.status, 0) << run.output;
    const int w = stored(data).settingInt("WINDOW_WIDTH", 0), h = stored(data).settingInt("WINDOW_HEIGHT", 0);
    ASSERT_GT(w, 0) << "the first start keeps its default window";
    // 9/16 is 0.5625, and the tolerance allows for whole pixels: at a height of 1280 the width may
    // be off by about 6. A missing height reads as 0, and the division in double then gives
    // infinity, which fails the check.
    EXPECT_NEAR(static_cast<double>(w) / h, 9.0 / 16.0, 0.005) << w << "x" << h;
    EXPECT_TRUE(stored(data).settingInt("WINDOW_X", -1) >= 0);

    // A size the player chose is kept, and the next start without one opens it again.
    run = runGame(data, {"--screenshot", shot, "--window", "300x560"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The size is read only after this third run, which is given none: had it opened the default
    // window, it would have stored that size over 300x560. The chosen shape, about 0.536, also
    // cannot be mistaken for the default 9:16.
    run = runGame(data, {"--screenshot", shot});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(stored(data).settingInt("WINDOW_WIDTH", 0), 300);
    EXPECT_EQ(stored(data).settingInt("WINDOW_HEIGHT", 0), 560);
}
