/*
 * Runs one card from creation to removal: its pictures, the timed turns between back and face, the
 * mismatch mark, the burst of a matched card and the touches passed on to the solver. showCard and
 * hideCard lead, at once or by timer, to beginTurn, and turnStep moves both pictures until restAt
 * fixes the final side. explode leads through startBurst to removeCard, where the solver lets go
 * of the card. Timers, actions and picture call-backs point back at the card, so discard and
 * takePicturesOff must cut them before it goes.
 */
#include "rules/Card_Info.h"

#include "rules/SolverScene.h"
#include "rules/StageSolver.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {
// Frame sums fall a hair short of round times (3 x 1/60 against 0.05).
constexpr float kTimeEpsilon = 1e-4f;
// The same allowance for summed angles, in degrees.
constexpr float kAngleEpsilon = 1e-2f;
constexpr int kDesignCount = 4;
constexpr int kPhotoDesign = 4; // the player's own photos
constexpr const char* kSoundCorrect = "CARD_CORRECT";
} // namespace

Card_Info* Card_Info::create(StageSolver* solver, int kind, int index) {
    auto* card = new Card_Info();
    card->setData(solver, kind, index);
    return autoreleased(card);
}

Card_Info::~Card_Info() {
    discard();
}

// Folders count from 1 and pictures from 0, while designs count from 0 and kinds from 1: design 0
// with kind 1 gives "card1/card_0.webp". A design outside the four themes is clamped to the
// nearest.
std::string Card_Info::facePicture(int design, int kind) {
    char name[48];
    std::snprintf(name, sizeof name, "card%d/card_%d.webp", std::clamp(design, 0, kDesignCount - 1) + 1,
                  kind - 1);
    return name;
}

std::string Card_Info::badgePicture(int kind) {
    char name[48];
    std::snprintf(name, sizeof name, kBadgePicture, std::max(kind, 1) - 1);
    return name;
}

bool Card_Info::reducedMotion() const {
    const SolverScene* scene = m_solver ? m_solver->scene() : nullptr;
    return scene && scene->reducedMotion();
}

// ---------------------------------------------------------------------------------------------
// Creation

CardSprite* Card_Info::makePicture(const std::string& picture, const CardPlace& place, const Size& side) {
    // The call-back holds a bare pointer to this card, which is why takePicturesOff clears it.
    CardSprite* sprite = CardSprite::create(
        picture,
        [this](CardSprite* sender, Touch* touch, CardSprite::Phase phase, bool inside) {
            return OnClick_Card(sender, touch, phase, sender->getTag(), inside);
        },
        side);
    if (sprite) sprite->setPosition(place.x, place.y);
    return sprite;
}

// Builds the pictures and puts the card in its starting state, face down and open to touch. Only
// the badge gets a parent here; the others are positioned but not added to a layer.
void Card_Info::setData(StageSolver* solver, int kind, int index) {
    m_solver = solver;
    m_scheduler = Director::getInstance()->getScheduler();
    m_kind = kind;
    m_index = index;
    const Board_Coord& coord = solver->coord();
    const CardPlace place = coord.cardPlace(index);
    m_row = place.row;
    m_col = place.col;

    const Size side(coord.m_cardWidth, coord.m_cardHeight);
    m_back = makePicture(kBackPicture, place, side);
    const Size backSize = m_back ? m_back->getContentSize() : Size();
    // The scale brings the back picture to the card size of the board, and the face and the mark
    // reuse it. A picture without width or height gets 1, which avoids a division by zero.
    m_scaleX = backSize.width > 0 ? coord.m_cardWidth / backSize.width : 1.0f;
    m_scaleY = backSize.height > 0 ? coord.m_cardHeight / backSize.height : 1.0f;
    if (m_back) m_back->setScale(m_scaleX, m_scaleY);

    const SolverScene* scene = solver->scene();
    const int design = scene ? scene->cardDesignIndex() : 0;
    bool repeated = false;
    if (design == kPhotoDesign) {
        const std::string photo = scene->photoFace(kind, repeated);
        // The photo is loaded as a texture first, so one that fails leads to the theme face below
        // instead of the grey fallback.
        if (!photo.empty() && TextureCache::getInstance()->addImage(photo))
            m_face = makePicture(photo, place, side);
        // No photos (or a kept copy that no longer loads): the default theme's face.
        if (!m_face) repeated = false;
    }
    if (!m_face) m_face = makePicture(facePicture(design == kPhotoDesign ? 0 : design, kind), place, side);
    if (m_face) {
        m_face->setScale(m_scaleX, m_scaleY);
        m_face->setVisible(false);
        // A child of the face, so it turns, hides and leaves with it.
        if (scene && (scene->cardPatterns() || repeated) && (m_badge = Sprite::create(badgePicture(kind)))) {
            // Placed by the face's own unscaled size, since a child is scaled along with its
            // parent.
            const Size faceSize = m_face->getContentSize();
            m_badge->setPosition(faceSize.width * kBadgeInset, faceSize.height * (1 - kBadgeInset));
            m_face->addChild(m_badge.get());
        }
    }

    m_wrongMark = Sprite::create(kWrongPicture);
    m_wrongMark->setPosition(place.x, place.y);
    m_wrongMark->setScale(m_scaleX, m_scaleY);
    m_wrongMark->setVisible(false);

    m_alive = true;
    m_canTouch = true;
    m_turning = false;
    m_faceUp = false;
    m_autoHide = 0;
    // The two sides lie half a turn apart, so adding the same angle to both keeps them back to
    // back.
    m_backRot = 0;
    m_faceRot = 180;
    applyRotation();
}

// ---------------------------------------------------------------------------------------------
// Timers

void Card_Info::after(void (Card_Info::*fn)(float), float delay) {
    // Dropping the earlier timer first means a method has at most one run waiting, so a new delay
    // replaces the old.
    cancel(fn);
    scheduler()->schedule(fn, this, 0.0f, 0u, std::max(delay, 0.0f), false);
}

void Card_Info::cancel(void (Card_Info::*fn)(float)) {
    if (scheduler()) scheduler()->unschedule(fn, this);
}

void Card_Info::setCanTouch(float) {
    cancel(&Card_Info::setCanTouch);
    m_canTouch = true;
}

// Closes the card to touch for `t` seconds. Zero or less opens it at once and removes a waiting
// opening, which could otherwise fire during a later closed spell.
void Card_Info::allowTouchAfter(float t) {
    m_canTouch = false;
    cancel(&Card_Info::setCanTouch);
    if (t > 0)
        after(&Card_Info::setCanTouch, t);
    else
        m_canTouch = true;
}

void Card_Info::cancelDelayedTurns() {
    cancel(&Card_Info::startTurnUp);
    cancel(&Card_Info::startTurnDown);
}

// ---------------------------------------------------------------------------------------------
// Turning

void Card_Info::showSides(bool backShown) {
    if (m_back) m_back->setVisible(backShown);
    if (m_face) m_face->setVisible(!backShown);
}

void Card_Info::applyRotation() {
    if (m_back) m_back->setRotationY(m_backRot);
    if (m_face) m_face->setRotationY(m_faceRot);
}

// With a `hold` the card turns back by itself: turnStep finds m_autoHide when the upward turn ends
// and calls hideCard. Without one, touch opens kTouchAfterTurn after the delay.
void Card_Info::showCard(float delay, float hold) {
    cancelDelayedTurns();
    float t = delay > 0 ? delay : 0;
    if (hold > 0) {
        m_autoHide = hold;
    } else {
        m_autoHide = 0;
        t += kTouchAfterTurn;
    }
    allowTouchAfter(t);
    if (delay > 0)
        after(&Card_Info::startTurnUp, delay);
    else
        startTurnUp(0);
}

// Without a delay the touch flag opens at once, but OnClick_Card still refuses the card while it
// is turning.
void Card_Info::hideCard(float delay) {
    cancelDelayedTurns();
    allowTouchAfter(delay > 0 ? delay + kTouchAfterTurn : 0);
    if (delay > 0)
        after(&Card_Info::startTurnDown, delay);
    else
        startTurnDown(0);
}

void Card_Info::startTurnUp(float) {
    cancel(&Card_Info::startTurnUp);
    // A request that arrives during a turn is dropped, not queued, so a running turn always
    // finishes.
    if (!m_turning) beginTurn(true);
}

void Card_Info::startTurnDown(float) {
    cancel(&Card_Info::startTurnDown);
    if (!m_turning) beginTurn(false);
}

void Card_Info::restAt(bool faceUp) {
    m_faceUp = faceUp;
    showSides(!faceUp);
    m_backRot = faceUp ? 180.0f : 0.0f;
    m_faceRot = faceUp ? 0.0f : 180.0f;
}

void Card_Info::beginTurn(bool up) {
    // Starts from the opposite side whatever was shown before, so a face-up card told to turn up
    // first jumps to its back.
    restAt(!up);
    applyRotation();
    m_turning = true;
    m_turningUp = up;
    m_turnElapsed = 0;
    m_turnTime = kTurnTime;
    cancel(&Card_Info::turnStep);
    scheduler()->schedule(&Card_Info::turnStep, this, kTurnStep, Scheduler::kRepeatForever, 0.0f, false);
}

// Both ways alike: the sides turn on together, the pictures swap a quarter turn from the start
// and the turn ends half a turn from it (a face-up turn starts with the face at 180 degrees).
void Card_Info::turnStep(float dt) {
    if (!m_turning) {
        cancel(&Card_Info::turnStep);
        return;
    }
    const bool up = m_turningUp;
    // The face angle at the start of the turn. Turning up it runs from 180 to 360 and turning down
    // from 0 to 180, with the swap at 270 or 90.
    const float start = up ? 180.0f : 0.0f;
    m_turnElapsed += dt;
    const float degrees = dt / m_turnTime * 180.0f;
    m_backRot += degrees;
    m_faceRot += degrees;
    if (m_faceRot + kAngleEpsilon >= start + 90.0f) showSides(!up);
    // Either the angle or the elapsed time may end the turn, so rounding in one of them cannot
    // leave it running.
    if (m_faceRot + kAngleEpsilon >= start + 180.0f || m_turnElapsed + kTimeEpsilon >= m_turnTime) {
        m_turning = false;
        // Sets the exact resting angles, so small errors do not add up from turn to turn and 360
        // becomes 0 again.
        restAt(up);
        m_turnElapsed = m_turnTime;
        cancel(&Card_Info::turnStep);
        applyRotation();
        if (up && m_autoHide != 0) {
            // Cleared before hideCard is called, so the hold is used once. hideCard then keeps the
            // card closed to touch for the hold and kTouchAfterTurn.
            const float hold = m_autoHide;
            m_autoHide = 0;
            hideCard(hold);
        }
        return;
    }
    applyRotation();
}

// ---------------------------------------------------------------------------------------------
// Mismatch blink and burst

void Card_Info::hideObject(Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->setVisible(false);
}

void Card_Info::wrongAni(float delay) {
    Sprite* mark = m_wrongMark.get();
    // A blink still running is stopped, so a second mismatch starts afresh from a transparent
    // mark.
    mark->stopAllActions();
    mark->setOpacity(0);
    mark->setVisible(true);
    if (reducedMotion()) {
        // One soft pulse instead of two blinks, over the same 0.24 s.
        mark->runAction(Sequence::create({
            DelayTime::create(std::max(delay, 0.0f)),
            FadeTo::create(0.08f, 255),
            DelayTime::create(0.08f),
            FadeTo::create(0.08f, 0),
            CallFunc::create([this, mark] { hideObject(mark); }),
        }));
        return;
    }
    mark->runAction(Sequence::create({
        DelayTime::create(std::max(delay, 0.0f)),
        FadeTo::create(0.05f, 255),
        DelayTime::create(0.02f),
        FadeTo::create(0.05f, 0),
        FadeTo::create(0.05f, 255),
        DelayTime::create(0.02f),
        FadeTo::create(0.05f, 0),
        CallFunc::create([this, mark] { hideObject(mark); }),
    }));
}

void Card_Info::explode(float delay) {
    // The card stops being alive here and not when the burst starts, so touches are refused during
    // the delay and a second call cannot start another burst.
    if (!m_alive) return;
    m_alive = false;
    hideObject(m_wrongMark.get());
    if (delay > 0)
        after(&Card_Info::startBurst, delay);
    else
        startBurst(0);
}

void Card_Info::startBurst(float) {
    cancel(&Card_Info::startBurst);
    SolverScene* scene = m_solver ? m_solver->scene() : nullptr;
    if (scene) scene->playEffect(kSoundCorrect);

    char name[32];
    std::snprintf(name, sizeof name, kBurstFrame, 0);
    Sprite* burst = Sprite::create(name);
    if (m_back) burst->setPosition(m_back->getPosition());
    burst->setScale(m_scaleX, m_scaleY);
    if (Node* board = scene ? scene->boardLayer() : nullptr) board->addChild(burst);
    // Kept so that discard can stop a burst that has not finished.
    m_burst = burst;

    std::vector<Ref*> frames;
    for (int i = 0; i < kBurstFrames; ++i) {
        // A frame that cannot be made is left out, and the animation runs with the rest.
        std::snprintf(name, sizeof name, kBurstFrame, i);
        if (SpriteFrame* frame = SpriteFrame::create(name)) frames.push_back(frame);
    }
    // With less motion the burst still runs its frames, unseen, so the card leaves at the same
    // moment; what the player sees is the face fading out over that time.
    if (reducedMotion()) {
        burst->setVisible(false);
        for (Sprite* side : {static_cast<Sprite*>(m_face.get()), m_badge.get()})
            if (side)
                side->runAction(Sequence::create(
                    {DelayTime::create(kBurstLead), FadeTo::create(kBurstFrames * kBurstFrameTime, 0)}));
    }
    Animation* animation = Animation::create(frames, kBurstFrameTime);
    // The burst stays on its last frame until it is removed instead of flashing back to the first.
    animation->setRestoreOriginalFrame(false);
    burst->runAction(Sequence::create({
        DelayTime::create(kBurstLead),
        Animate::create(animation),
        CallFunc::create([this, burst] {
            SolverScene* s = m_solver ? m_solver->scene() : nullptr;
            if (s)
                s->removeObject(burst);
            else
                burst->removeFromParent(true);
        }),
        CallFunc::create([this] { removeCard(); }),
    }));
}

void Card_Info::removeCard() {
    takePicturesOff();
    // The solver lets go of the card here, so nothing may follow.
    if (m_solver) m_solver->cardBurstEnded(this);
}

void Card_Info::takePicturesOff() {
    // Timers go first, so no waiting turn or burst can run on a card without pictures.
    if (scheduler()) scheduler()->unscheduleAllForTarget(this);
    m_turning = false;
    for (Node* node : {static_cast<Node*>(m_wrongMark.get()), static_cast<Node*>(m_back.get()),
                       static_cast<Node*>(m_face.get()), static_cast<Node*>(m_badge.get())}) {
        if (!node) continue;
        node->stopAllActions();
        node->removeFromParent(true);
    }
    // A picture someone else still holds must not call into this card any more.
    if (m_back) m_back->setCallback(nullptr);
    if (m_face) m_face->setCallback(nullptr);
}

void Card_Info::discard() {
    // The burst's actions end in call-backs that use this card, so they are stopped before the
    // card can be destroyed.
    if (m_burst) {
        m_burst->stopAllActions();
        m_burst->removeFromParent(true);
        m_burst = nullptr;
    }
    takePicturesOff();
}

// ---------------------------------------------------------------------------------------------
// Touch

bool Card_Info::OnClick_Card(Ref*, Touch*, int phase, int, bool inside) {
    StageSolver* solver = m_solver;
    if (!solver) return false;
    // Selecting may lead the solver to drop this card; keep it for the rest of the call.
    RefPtr<Card_Info> keep(this);
    // A refusal also clears the shared touch flag. A release outside the picture, which is how a
    // cancelled touch arrives, ends here and frees the solver for the next touch.
    if (!m_canTouch || !m_alive || m_turning || !inside || !solver->cardTouchAllowed()) {
        solver->m_cardTouch = false;
        return false;
    }
    switch (phase) {
    case CardSprite::PHASE_BEGAN:
        // Only one card is pressed at a time: while the flag is set, a second finger on another
        // card is not claimed.
        if (solver->m_cardTouch) return false;
        solver->m_cardTouch = true;
        return true;
    case CardSprite::PHASE_MOVED:
        // Sets the flag again for a finger that slid off the card and came back.
        solver->m_cardTouch = true;
        return true;
    case CardSprite::PHASE_ENDED:
        // The card is selected on release, by row and column. The flag is lowered only afterwards,
        // so it is still up while the solver handles the selection.
        solver->setSelCard(m_row, m_col);
        solver->m_cardTouch = false;
        return true;
    default:
        return false;
    }
}
