// Loading pictures: cached by full path, found through the search paths, and bad files refused
// without a crash.
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace engine;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TextureCacheTest : public testsupport::HeadlessFixture {
protected:
    testsupport::TempDir m_dir;
};

const char* kWebp = VELUMI_ASSET_DIR "/gfx/game/small/common/close.webp";

TEST_F(TextureCacheTest, LoadsWebpOnceAndKeepsItByFullPath) {
    FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
    FileUtils::getInstance()->setSearchPaths({"gfx/game/small"});
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->addImage("common/close.webp");
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->getPixelsWide(), 0);
    EXPECT_EQ(cache->addImage("common/close.webp"), t);
    EXPECT_EQ(cache->addImage(kWebp), t) << "the same file by its full path is the same texture";
    EXPECT_EQ(cache->getTextureForKey("common/close.webp"), t);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    Sprite* s = Sprite::create("common/close.webp");
    EXPECT_EQ(s->getTexture(), t);
    EXPECT_EQ(s->getContentSize(), t->getContentSize());

    cache->removeTexture(t);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(s->getTexture(), t) << "a sprite keeps its texture alive after the cache drops it";
}

TEST_F(TextureCacheTest, BadPicturesGiveAnEmptySpriteAndNoCacheEntry) {
    std::string webp = readAll(kWebp);
    ASSERT_GT(webp.size(), 100u);
    std::string png;
    {
        // A valid PNG header whose IHDR claims 100000 x 100000 pixels.
        const unsigned char head[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                      0,    13,  'I',  'H',  'D',  'R',  0,    1,    0x86, 0xa0,
                                      0,    1,   0x86, 0xa0, 8,    6,    0,    0,    0};
        png.assign(reinterpret_cast<const char*>(head), sizeof head);
    }
    ASSERT_TRUE(testsupport::writePng(m_dir.file("good.png"), 64, 64, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 0, 255);
    }));
    std::string goodPng = readAll(m_dir.file("good.png"));
    // A WebP header announcing 100 x 100 pixels, followed by vector text of the same size: it
    // must never reach a vector decoder, which would draw it at whatever size the text asks.
    std::string vectorInWebp("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\x63\0\0\x63\0\0", 30);
    vectorInWebp += R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                    R"(<rect width="100" height="100" fill="red"/></svg>)";
    // The chunk after the header claims two megabytes of a file that has a few hundred bytes.
    std::string longChunk = goodPng;
    longChunk.replace(33, 4, std::string("\x00\x20\x00\x06", 4));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"vector.webp", vectorInWebp},
        {"chunk-past-the-end.png", longChunk},
        {"png-named.webp", goodPng}, // decoded only as the format its name says
        {"webp-named.png", webp},
        {"no-extension", goodPng},
        {"empty.webp", ""},
        {"garbage.png", std::string(4096, '\x5a')},
        {"text.webp", "RIFF\x10\0\0\0WEBPnot really a picture at all"},
        {"truncated.webp", webp.substr(0, webp.size() / 2)},
        {"header-only.webp", webp.substr(0, 32)},
        {"huge.png", png},
        {"truncated.png", goodPng.substr(0, goodPng.size() - 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(m_dir.file(c.name), c.bytes);
        EXPECT_EQ(TextureCache::getInstance()->addImage(m_dir.file(c.name)), nullptr);
        Sprite* s = Sprite::create(m_dir.file(c.name));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(s->getContentSize(), Size(0, 0));
    }
    Sprite* missing = Sprite::create(m_dir.file("no-such-file.webp"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

} // namespace

// With a reloader set (the desktop game), a file picture drops its pixels after the first upload
// and a second renderer gets them decoded again, so both draw the same picture.
TEST_F(TextureCacheTest, PixelsDroppedAfterUploadComeBackForASecondRenderer) {
    FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
    Texture* t = TextureCache::getInstance()->addImage(kWebp);
    ASSERT_NE(t, nullptr);
    Texture::setPixelReloader(&TextureCache::reloadPixels);
    SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* first = SDL_CreateSoftwareRenderer(a);
    SDL_Renderer* second = SDL_CreateSoftwareRenderer(b);
    EXPECT_NE(t->textureFor(first), nullptr);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_NE(t->textureFor(second), nullptr);
    EXPECT_FALSE(t->hasPixels());
    Texture::setPixelReloader(nullptr);
    Texture::forgetRenderer(first);
    Texture::forgetRenderer(second);
    SDL_DestroyRenderer(first);
    SDL_DestroyRenderer(second);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}
