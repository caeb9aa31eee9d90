#pragma once
// What the solver and its cards need from the play screen that owns them. The play screen
// implements it; rules code never includes a screen header. Every call is made on the main
// thread, from a card touch or from a solver or card timer.
#include <string>

namespace engine {
class Node;
}
class GameData;

class SolverScene {
public:
    virtual ~SolverScene() = default;

    // --- What the screen was opened with
    // The game selection the opening screen made (mode 0 stage, 1 arcade, 2 two players,
    // 3 online) and the campaign stage of a stage game.
    virtual int gameMode() const = 0;
    virtual int stageIndex() const = 0;

    // --- Application settings and services the rules use
    // The application's "stage tutorial shown" counter.
    virtual int getTutorEnd() const = 0;
    virtual void setTutorEnd(int value) = 0;
    // The card design chosen in the options, 0-3 (pictures "card1" to "card4"), 4 the photos.
    virtual int cardDesignIndex() const = 0;
    // With the player's own photo theme chosen (design 4), the kept photo for a kind (a full
    // path); empty when there is none, and the default theme's face is shown. `repeated` when
    // an earlier kind already shows this photo: the face then carries its kind's shape badge.
    virtual std::string photoFace(int kind, bool& repeated) const {
        (void)kind;
        repeated = false;
        return {};
    }
    // The player asked for less motion: the burst and the mismatch blink become short fades of
    // the same length, so the game's timings do not change.
    virtual bool reducedMotion() const { return false; }
    // Every face carries its kind's shape badge in a corner (pictures "badge/badge_<kind - 1>").
    virtual bool cardPatterns() const { return false; }
    // Plays a sound effect by its id ("CARD_SEL", "CARD_WRONG", "CARD_CORRECT").
    virtual void playEffect(const std::string& id) = 0;

    // --- The screen's objects the rules work on
    // The screen's seats, clocks and turn; the solver changes the turn and restarts the clocks.
    // May be null only where no game is played (tools).
    virtual GameData* gameData() = 0;
    // Parent of every card sprite and burst; the solver adds to it and empties it on a reset.
    virtual engine::Node* boardLayer() = 0;
    // The screen's own touch switch: off while a modal layer (pause menu, popup) lies above it.
    virtual bool isSceneTouchEnabled() const = 0;

    // --- What the screen does when the game says so
    // The solver has ended the game (m_ended set, the outcome in m_won).
    virtual void checkStageEvent() = 0;
    // type 0 in-game effects: kind 0 start, 1 arcade level clear, 2 two-player turn change;
    // type 1 win panel, 2 loss panel, 3 online panel (kind 0 won, 1 lost).
    virtual void showEffectLayer(int type, int kind) = 0;
    // Rewrites the head-up display (moves, scores, turn, hint button).
    virtual void player_data_refresh() = 0;
    // A card was turned face up by the player.
    virtual void player_CardOpenAni() = 0;
    // Online: this device took a pair; `score` is its new matched-card count.
    virtual void checkMultiEvent(bool flag, int score, const std::string& text) = 0;
    // Arcade: the player keeps missing; point at the hint button.
    virtual void showHintFocus() = 0;
    // Removes a node that finished its effect (a burst) from its parent, with clean-up.
    virtual void removeObject(engine::Node* node) = 0;
    // A turn of two cards has been resolved (pair or mismatch) and cards remain on the board.
    virtual void turnResolved() {}
};
