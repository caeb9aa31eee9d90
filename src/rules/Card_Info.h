#pragma once
// One card on the board: its kind, its place, its three pictures (back, face, mismatch mark) and
// the animations every card performs - turning up and down in three 0.05 s steps with the
// picture switch half-way, the mismatch blink and the burst when matched.
//
// The solver owns the card (its live list, then its bursting list) and adds the three pictures
// to the screen's board layer. The card reaches the screen only through its solver's SolverScene.
// Its timers run on the engine's scheduler with the card as target; destroying the card cancels
// them, stops a burst still running and takes its pictures off the board, so nothing it left
// behind can call back into a freed card.
#include "rules/Board_Coord.h"
#include "rules/CardSprite.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class Node;
class Scheduler;
class Sprite;
class Touch;
} // namespace engine

class StageSolver;

class Card_Info : public engine::Ref {
public:
    static constexpr const char* kBackPicture = "game/card_back.webp";
    static constexpr const char* kWrongPicture = "ani/wrong.webp";
    static constexpr const char* kBurstFrame = "ani/correct_%d.webp";
    static constexpr const char* kBadgePicture = "badge/badge_%d.webp";
    // Where the badge's centre sits on the face, as a share of the face's width and height from
    // its upper left corner: inside the rim, clear of the picture's middle.
    static constexpr float kBadgeInset = 0.17f;
    static constexpr int kBurstFrames = 10;
    static constexpr float kBurstFrameTime = 0.05f;
    static constexpr float kBurstLead = 0.01f;
    static constexpr float kTurnTime = 0.15f;
    static constexpr float kTurnStep = 0.05f;
    // A card turned by the player takes touches again once its turn is over.
    static constexpr float kTouchAfterTurn = 0.15f;

    // An autoreleased card of `kind` (1-based) at place `index` of the solver's board.
    static Card_Info* create(StageSolver* solver, int kind, int index);
    ~Card_Info() override;

    // Picture of `kind` in card design `design` (0-3): "card<design + 1>/card_<kind - 1>.webp".
    static std::string facePicture(int design, int kind);
    // The shape badge of `kind` (1-based): "badge/badge_<kind - 1>.webp", the same in every design.
    static std::string badgePicture(int kind);

    void setData(StageSolver* solver, int kind, int index);
    // Turns face up after `delay`; with `hold` > 0 turns back `hold` seconds after the turn.
    void showCard(float delay, float hold);
    void hideCard(float delay);
    void wrongAni(float delay);
    // Bursts after `delay` and leaves the board; a card already bursting ignores it.
    void explode(float delay);
    // End of the burst: counted by the solver, pictures off the board, the solver lets go.
    void removeCard();
    void setCanTouch(float dt);
    bool OnClick_Card(engine::Ref* sender, engine::Touch* touch, int phase, int tag, bool inside);
    void hideObject(engine::Node* node);
    // Stops every timer and the burst and takes the pictures off the board, without counting
    // a removal. For a reset of the board and for the solver's destruction.
    void discard();

    CardSprite* back() const { return m_back.get(); }
    CardSprite* face() const { return m_face.get(); }
    engine::Sprite* wrongMark() const { return m_wrongMark.get(); }
    engine::Sprite* burstSprite() const { return m_burst.get(); }
    engine::Sprite* badge() const { return m_badge.get(); }
    bool isBursting() const { return !m_alive; }

    StageSolver* m_solver = nullptr;
    engine::RefPtr<CardSprite> m_back;
    engine::RefPtr<CardSprite> m_face;
    engine::RefPtr<engine::Sprite> m_wrongMark;
    bool m_alive = true;
    int m_kind = 0;
    int m_row = 0, m_col = 0;
    int m_index = 0; // place in the deal, card order
    float m_scaleX = 1, m_scaleY = 1;
    float m_autoHide = 0;
    bool m_turning = false;
    bool m_turningUp = false;
    bool m_faceUp = false;
    bool m_canTouch = true;
    // Degrees about the vertical axis, the only axis a turn changes.
    float m_backRot = 0, m_faceRot = 180;
    float m_turnElapsed = 0, m_turnTime = kTurnTime;

private:
    Card_Info() = default;
    CardSprite* makePicture(const std::string& picture, const CardPlace& place, const engine::Size& side);
    engine::Scheduler* scheduler() const { return m_scheduler.get(); }
    void after(void (Card_Info::*fn)(float), float delay);
    void cancel(void (Card_Info::*fn)(float));
    void allowTouchAfter(float t);
    void cancelDelayedTurns();
    void showSides(bool backShown);
    void applyRotation();
    bool reducedMotion() const;

    void startTurnUp(float dt);
    void startTurnDown(float dt);
    void beginTurn(bool up);
    void turnStep(float dt);  // one step of the turn m_turningUp says
    void restAt(bool faceUp); // the still pose of either side up
    void startBurst(float dt);
    void endBurst();
    void takePicturesOff();

    engine::RefPtr<engine::Scheduler> m_scheduler;
    engine::RefPtr<engine::Sprite> m_burst;
    engine::RefPtr<engine::Sprite> m_badge; // a child of the face, when patterns are on
};
