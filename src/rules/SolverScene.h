#pragma once
// What the solver needs from the play screen that owns it. The play screen implements it;
// rules code never includes a screen header.
class SolverScene {
public:
    virtual ~SolverScene() = default;

    // The game selection the opening screen made (mode 0 stage, 1 arcade, 2 two players,
    // 3 online) and the campaign stage of a stage game.
    virtual int gameMode() const = 0;
    virtual int stageIndex() const = 0;

    // The application's "stage tutorial shown" counter.
    virtual int getTutorEnd() const = 0;
    virtual void setTutorEnd(int value) = 0;
};
