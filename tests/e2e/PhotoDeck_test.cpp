// The player's own photos through the real program: a folder given with --deck and a file
// dropped on the window, the photo theme chosen in the options and played, and the kept copies
// still there, unchanged, at the next start.
#include "GameRun.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

// Options (the gear), the fifth theme, the panel's close button, then two players: one tap on a
// card of the board that deals at once.
const char* const kChoosePhotosAndPlay =
    "tap 664 1102\nwait 1\ntap 608 832\nwait 0.5\ntap 360 412\nwait 1\n"
    "tap 360 515\nwait-scene 5 PlayScene\nwait 3\ntap 200 700\nwait 0.5\n";

// The kept copies' bytes, in order.
std::vector<std::string> keptCopies(const TempDir& data) {
    std::vector<std::string> all;
    for (int i = 0; i < 28; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photos/photo_%02d.png", i);
        if (!std::filesystem::exists(data.file(name))) break;
        all.push_back(e2e::readAll(data.file(name)));
    }
    return all;
}

TEST(PhotoDeckRun, ADeckOfThreePicturesPlaysAndItsCopiesSurviveARestart) {
    TempDir pictures, data;
    ASSERT_TRUE(testsupport::writeBandsPng(pictures.file("1.png"), 320, 200));
    ASSERT_TRUE(testsupport::writeBandsPng(pictures.file("2.png"), 150, 260));
    ASSERT_TRUE(testsupport::writeBandsPng(pictures.file("3.png"), 90, 90));
    std::ofstream(pictures.file("notes.png")) << "a text file with a picture's name";

    const auto first = e2e::runGame(data, {"--deck", pictures.str()},
                                    e2e::toTitle() + "drop " + pictures.file("notes.png") +
                                        "\nwait-text 2 A picture was refused\n" + kChoosePhotosAndPlay +
                                        "shot " + data.file("board.png") + "\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("3 pictures added, 1 refused"), std::string::npos) << first.output;
    EXPECT_EQ(e2e::stored(data).settingInt("cardidx", -1), 4);
    const std::vector<std::string> kept = keptCopies(data);
    ASSERT_EQ(kept.size(), 3u);
    for (const std::string& copy : kept)
        EXPECT_EQ(copy.compare(1, 3, "PNG"), 0);

    // The originals go; the game's copies stay and are what the board shows.
    std::filesystem::remove_all(pictures.path());
    const auto second =
        e2e::runGame(data, {}, e2e::toTitle() + "tap 360 515\nwait-scene 5 PlayScene\nwait 3\n");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("photo_0"), std::string::npos) << second.output; // no copy failed to load
    EXPECT_EQ(keptCopies(data), kept);
}

} // namespace
