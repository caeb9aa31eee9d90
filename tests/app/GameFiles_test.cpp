// The list of pictures the data check walks: read from the generator's file, refused whole when
// a line is not what the generator writes.
#include "app/GameFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(GameFiles, ReadsTheKindsAndRefusesABadLine) {
    std::string fault;
    const auto pictures =
        GameFiles::parsePictures("# head\n\nn game/bg.webp\nw common/ok.webp\nk agree/Board.png\n", fault);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].path, "game/bg.webp");
    EXPECT_EQ(pictures[0].kind, GameFiles::Picture::Kind::Neutral);
    EXPECT_EQ(pictures[1].kind, GameFiles::Picture::Kind::Worded);
    EXPECT_TRUE(pictures[2].koreanOnly());

    for (const char* bad : {"x game/bg.webp\n", "n\n", "n \n", "ngame/bg.webp\n", "n /etc/passwd\n",
                            "n ../../secret.webp\n", "n a b.webp\n", "# only a comment\n", ""}) {
        fault.clear();
        EXPECT_TRUE(GameFiles::parsePictures(bad, fault).empty()) << bad;
        EXPECT_NE(fault, "") << bad;
    }
    // A list may not grow without bound.
    std::string many;
    for (size_t i = 0; i <= GameFiles::kMaxPictures; ++i)
        many += "n p" + std::to_string(i) + ".webp\n";
    fault.clear();
    EXPECT_TRUE(GameFiles::parsePictures(many, fault).empty());
    EXPECT_NE(fault.find("more than"), std::string::npos) << fault;
}

} // namespace
