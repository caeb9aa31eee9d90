#include "scenes/PlayLink.h"

#include <cstdio>

void PlayLink::open(int mode, int level, int stage) {
    std::fprintf(stderr, "scenes: the play screen is not part of this build (mode %d, level %d, stage %d)\n",
                 mode, level, stage);
}
