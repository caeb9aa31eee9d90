#pragma once
// A 720 x 1280 picture of the play screen assembled from the generated pictures the way the game
// places them: the stage HUD, a 30-card board and the stage result panel.
#include "Registry.h"

#include <string>

namespace assetgen::sheet {

void drawMockup(const Context& ctx, const std::string& lang, const std::string& outPng);

} // namespace assetgen::sheet
