#pragma once
// Small picture files written for tests of what the game does with outside pictures.
#include <string>

namespace testsupport {

// A PNG of w x h in three upright bands, red, green and blue from left to right (`shade` taken
// off the full channel, so that pictures can differ); false when it could not be written.
bool writeBandsPng(const std::string& path, int w, int h, int shade = 0);

} // namespace testsupport
