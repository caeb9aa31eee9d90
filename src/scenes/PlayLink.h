#pragma once
// The one way the title and the stage select open the play screen: the selections the play
// screen reads, then a 0.5 s fade to it.
class PlayLink {
public:
    static constexpr float kFadeSeconds = 0.5f;
    // mode: 0 stage, 1 arcade, 2 two players.
    static void open(int mode, int level, int stage);
};
