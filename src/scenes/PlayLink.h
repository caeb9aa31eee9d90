#pragma once
// The one way the title and the stage select open the play screen (the selections it reads, then
// a 0.5 s fade to it), and the screens the play screen returns to.
class PlayLink {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kSceneName = "PlayScene";
    // mode: 0 stage, 1 arcade, 2 two players.
    static void open(int mode, int level, int stage);
    // Tells the play screen how to build the title and the stage select.
    static void registerExits();
};
