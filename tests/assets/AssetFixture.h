#pragma once
// Points the engine's file lookup at the committed assets with the search paths the game sets
// at start for one language: the asset root, the tier directory, the language, then English.
#include "engine/app/Singletons.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

class AssetFixture : public ::testing::Test {
protected:
    void SetUp() override { files()->setAssetRoot(VELUMI_ASSET_DIR); }
    void TearDown() override { engine::Singletons::resetAll(); }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    void useLanguageDir(const std::string& dir) { files()->setGameSearchPaths(dir); }
    // Path below the asset root, e.g. "gfx/game/small/game/bg.webp"; empty when not found.
    std::string resolve(const std::string& name) const {
        std::string full = files()->fullPathForFilename(name);
        const std::string& root = files()->getAssetRoot();
        if (full.empty()) return {};
        return full.compare(0, root.size(), root) == 0 ? full.substr(root.size()) : full;
    }
};
