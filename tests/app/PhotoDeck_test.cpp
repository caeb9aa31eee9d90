// The player's photo theme: outside pictures are checked as the game's own are, refused whole
// when hostile, and what is kept is the game's own square copy, there after a restart.
#include "app/PhotoDeck.h"

#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using testsupport::TempDir;

namespace {

void writeBands(const std::string& path, int w, int h) {
    ASSERT_TRUE(testsupport::writeBandsPng(path, w, h)) << path;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG that is only a header announcing w x h, and its end: nothing to decode.
std::string pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string ihdr = be(w) + be(h) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + ihdr + be(0) + be(0) + "IEND" + be(0);
}

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(PhotoDeck, HostilePicturesAreRefusedAndNothingIsKept) {
    TempDir in, data;
    writeBands(in.file("good.png"), 90, 60);
    const std::string good = readBytes(in.file("good.png"));
    writeBytes(in.file("truncated.png"), good.substr(0, good.size() / 2));
    writeBytes(in.file("text.png"), "just some words, not a picture");
    writeBytes(in.file("empty.webp"), "");
    writeBytes(in.file("renamed.jpg"), good);
    writeBytes(in.file("wide.png"), pngHeaderOnly(9000, 4));    // a side past the limit
    writeBytes(in.file("many.png"), pngHeaderOnly(5000, 5000)); // sides fine, pixels not
    writeBytes(in.file("webp.webp"), "RIFF\x10\0\0\0WEBPVP8X" + std::string(20, '\xff'));
    {
        // Larger in bytes than any picture the game loads (a sparse file: no disk is used).
        std::ofstream(in.file("huge.png")) << "";
        ASSERT_EQ(::truncate(in.file("huge.png").c_str(), engine::TextureCache::kMaxFileBytes + 1), 0);
    }
    std::filesystem::create_symlink(in.file("good.png"), in.file("link.png"));
    std::filesystem::create_directory(in.file("folder.png"));
    ASSERT_EQ(::mkfifo(in.file("pipe.png").c_str(), 0600), 0);

    using O = PhotoDeck::Outcome;
    const struct {
        const char* file;
        O outcome;
    } cases[] = {
        {"truncated.png", O::NotPicture}, {"text.png", O::NotPicture}, {"empty.webp", O::NotPicture},
        {"renamed.jpg", O::NotPicture},   {"wide.png", O::NotPicture}, {"many.png", O::NotPicture},
        {"webp.webp", O::NotPicture},     {"huge.png", O::TooLarge},   {"link.png", O::Symlink},
        {"folder.png", O::NotFile},       {"pipe.png", O::NotFile},    {"missing.png", O::Unreadable},
    };
    PhotoDeck deck(data.str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(deck.add(in.file(c.file)), c.outcome);
        EXPECT_STREQ(PhotoDeck::messageKey(c.outcome), "photo_refused");
    }
    EXPECT_EQ(deck.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(deck.folder()) && !std::filesystem::is_empty(deck.folder()));
}

TEST(PhotoDeck, AFolderOfPicturesIsKeptAsCentredSquaresThatOutliveARestart) {
    TempDir in, data;
    writeBands(in.file("a.png"), 300, 100); // wide: the square is the green middle band
    writeBands(in.file("b.png"), 30, 240);  // tall and small: scaled up
    writeBands(in.file("c.png"), 600, 600);
    writeBytes(in.file("d.png"), "not a picture");
    {
        const PhotoDeck::Tally tally = PhotoDeck(data.str()).addFolder(in.str());
        EXPECT_EQ(tally.added, 3);
        EXPECT_EQ(tally.refused, 1);
        EXPECT_FALSE(tally.full);
    }
    // A new deck on the same data folder, as the next start of the game makes; the same folder
    // given again adds nothing twice.
    const PhotoDeck deck(data.str());
    ASSERT_EQ(deck.count(), 3);
    {
        PhotoDeck again(data.str());
        const PhotoDeck::Tally tally = again.addFolder(in.str());
        EXPECT_EQ(tally.added, 0);
        EXPECT_EQ(tally.alreadyKept, 3);
        EXPECT_EQ(again.add(in.file("b.png")), PhotoDeck::Outcome::AlreadyKept);
        EXPECT_STREQ(PhotoDeck::messageKey(PhotoDeck::Outcome::AlreadyKept), "photo_same");
    }
    ASSERT_EQ(deck.count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string copy = deck.photoPath(i);
        struct stat st {};
        ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        engine::RefPtr<engine::Texture> t(engine::TextureCache::decode(readBytes(copy), copy));
        ASSERT_NE(t.get(), nullptr);
        EXPECT_EQ(t->getPixelsWide(), PhotoDeck::kSide);
        EXPECT_EQ(t->getPixelsHigh(), PhotoDeck::kSide);
        if (i == 0) {
            EXPECT_EQ(pixelAt(t->getSurface(), 5, 100), 0xff00ff00u);
            EXPECT_EQ(pixelAt(t->getSurface(), 194, 100), 0xff00ff00u);
            // Rounded like the drawn faces: the very corners are clear.
            EXPECT_EQ(pixelAt(t->getSurface(), 0, 0) >> 24, 0u);
            EXPECT_EQ(pixelAt(t->getSurface(), 199, 199) >> 24, 0u);
            EXPECT_EQ(pixelAt(t->getSurface(), 100, 0), 0xff00ff00u);
        }
    }
    // Fewer photos than kinds: they repeat, and the repeats are marked.
    bool repeated = true;
    EXPECT_EQ(deck.face(2, repeated), deck.photoPath(1));
    EXPECT_FALSE(repeated);
    EXPECT_EQ(deck.face(5, repeated), deck.photoPath(1));
    EXPECT_TRUE(repeated);
    EXPECT_EQ(PhotoDeck(in.str()).face(1, repeated), ""); // no photos: the default theme
}

TEST(PhotoDeck, StopsAtTheLargestBoardsKindsAndWhenItCannotWrite) {
    TempDir in, data;
    PhotoDeck deck(data.str());
    for (int i = 0; i <= PhotoDeck::kMaxPhotos; ++i)
        ASSERT_TRUE(testsupport::writeBandsPng(in.file("p" + std::to_string(i) + ".png"), 12, 12, i * 5));
    for (int i = 0; i < PhotoDeck::kMaxPhotos; ++i)
        ASSERT_EQ(deck.add(in.file("p" + std::to_string(i) + ".png")), PhotoDeck::Outcome::Added) << i;
    EXPECT_EQ(deck.add(in.file("p28.png")), PhotoDeck::Outcome::Full);
    EXPECT_EQ(deck.count(), PhotoDeck::kMaxPhotos);
    EXPECT_TRUE(PhotoDeck(data.str()).addFolder(in.str()).full);

    // The data folder's "photos" is a file: nothing can be kept, and the player is told.
    TempDir blocked;
    writeBytes(blocked.file("photos"), "");
    EXPECT_EQ(PhotoDeck(blocked.str()).add(in.file("p0.png")), PhotoDeck::Outcome::NotStored);
    EXPECT_TRUE(PhotoDeck(data.str()).addFolder(in.file("nowhere")).unreadableFolder);
}

} // namespace
