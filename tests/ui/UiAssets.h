#pragma once
// Points the file search at the committed pictures the toolkit tests use.
#include "engine/platform/FileUtils.h"

inline void useUiAssets() {
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(VELUMI_ASSET_DIR);
    files->setGameSearchPaths();
}
