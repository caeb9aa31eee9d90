/*
 * Checks single cards as the solver builds them: turning, touch blocking, choice and scaling of
 * pictures, the mismatch mark, and the burst that takes a card off the board. Each test sets a
 * stage record, has the solver build a board from a given list of kinds, acts on the first card
 * and then steps the clock by hand to look at its state just before and after a change is due. The
 * scene supplies the design and the photos, and records sounds and removed objects. Design and
 * search paths must be set before setBoard, because the cards take their pictures when they are
 * built.
 */
#include "rules/Card_Info.h"

#include "BoardFixture.h"

#include "engine/render/Sprite.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Adds a way to get one card without starting a game. The returned pointer does not own the card:
// the solver does, so resetBoard or the card's removal can end its life unless the test holds a
// reference.
class CardTest : public BoardFixture {
protected:
    // One card alone on a size-0 board, not part of a game: the card's own behaviour.
    Card_Info* lone() {
        // The record goes first because it fixes the board size, and with it the card size and
        // places that setBoard uses.
        solver->setStageData(record(0, 6, 3));
        solver->setBoard({1, 1, 2, 2, 3, 3});
        return solver->cards().front().get();
    }
};

// What a card looks like at a moment: face up, turning, taking touches.
struct Look {
    // Seconds since the case's action returned. The looks of a case must be in rising order, since
    // the loop waits only the difference from one to the next.
    float at;
    bool faceUp, turning, canTouch;
};

// A turn lasts 0.15 s and m_faceUp changes only when it ends, so a card turning up still counts as
// face down and one turning down as face up. Looks sit at least one 0.01 s tick away from a
// change. For showCard(0, 3) the card is up at 0.15, starts back at 3.15 and is down and touchable
// at 3.30, hence the looks at 3.14, 3.17, 3.29 and 3.31. The mismatch cases meet at the same
// moment: 0.15 + 0.41 = 0.56, the delay given to hideCard, and both cards are down at 0.71.
TEST_F(CardTest, TurnsAndTouchTimings) {
    struct Case {
        const char* what;
        bool startFaceUp;
        std::function<void(Card_Info*)> act;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"showCard(0, 0) touchable once its turn is done, and stays up",
         false,
         [](Card_Info* c) { c->showCard(0, 0); },
         {{0.14f, false, true, false}, {0.16f, true, false, true}, {5.0f, true, false, true}}},
        {"showCard(0, 3) turns back 3 s after its turn and blocks touches until 3.15 s after it",
         false,
         [](Card_Info* c) { c->showCard(0, 3); },
         {{0.16f, true, false, false},
          {3.14f, true, false, false},
          {3.17f, true, true, false},
          {3.29f, true, true, false},
          {3.31f, false, false, true}}},
        {"showCard after a delay",
         false,
         [](Card_Info* c) { c->showCard(0.5f, 0); },
         {{0.49f, false, false, false}, {0.64f, false, true, false}, {0.66f, true, false, true}}},
        {"the second card of a mismatch: up, then back 0.41 s after its turn",
         false,
         [](Card_Info* c) { c->showCard(0, 0.41f); },
         {{0.16f, true, false, false}, {0.55f, true, false, false}, {0.72f, false, false, true}}},
        {"hideCard(0.56) keeps the card up, then turns it down",
         true,
         [](Card_Info* c) { c->hideCard(0.56f); },
         {{0.55f, true, false, false}, {0.60f, true, true, false}, {0.72f, false, false, true}}},
        {"hideCard(0) turns down at once",
         true,
         [](Card_Info* c) { c->hideCard(0); },
         {{0.01f, true, true, true}, {0.16f, false, false, true}}},
        {"a second showCard while turning does not restart the turn",
         false,
         [this](Card_Info* c) {
             // This action itself uses 0.1 s, so its looks count from the second call: 0.06 there
             // is 0.16 after the first, when the turn is over but touches are still blocked.
             c->showCard(0, 0);
             wait(0.1f);
             c->showCard(0, 0);
         },
         // The turn ends 0.15 s after the first call; the touch block counts from the second.
         {{0.06f, true, false, false}, {0.14f, true, false, false}, {0.16f, true, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets newly built cards, so no turn or touch block left from the case before
        // can reach into this one.
        solver->resetBoard();
        Card_Info* card = lone();
        if (c.startFaceUp) {
            card->showCard(0, 0);
            // Well past the 0.15 s turn, so the case starts with a card at rest and its touch
            // block over.
            wait(0.5f);
            ASSERT_TRUE(card->m_faceUp);
        }
        c.act(card);
        float now = 0;
        for (const Look& look : c.looks) {
            wait(look.at - now);
            now = look.at;
            SCOPED_TRACE(testing::Message() << "at " << look.at << " s");
            EXPECT_EQ(card->m_faceUp, look.faceUp);
            EXPECT_EQ(card->m_turning, look.turning);
            EXPECT_EQ(card->m_canTouch, look.canTouch);
        }
    }
}

// Each step turns both pictures by 60 degrees, and the face stays 180 degrees ahead of the back:
// 60 and 240, 120 and 300, then 180 and 360, which is stored as 0. A picture is shown only while
// its front points at the viewer, so exactly one of the two is visible after every step.
TEST_F(CardTest, TurnInThreeStepsSwitchingPicturesHalfWay) {
    Card_Info* card = lone();
    struct Step {
        float backRot, faceRot;
        bool backShown;
    };
    // Up: the face shows from 270 degrees on; down: the back shows from 90 degrees on.
    const Step up[] = {{60, 240, true}, {120, 300, false}, {180, 0, false}};
    const Step down[] = {{240, 60, false}, {300, 120, true}, {0, 180, true}};
    // Up has to run before down, which starts from the face-up card it leaves. The arrays decay to
    // pointers inside the pairs and lose their length, so the loop below names the three steps
    // itself.
    for (const auto& [steps, turnUp] : {std::pair{up, true}, std::pair{down, false}}) {
        SCOPED_TRACE(turnUp ? "up" : "down");
        if (turnUp)
            card->showCard(0, 0);
        else
            card->hideCard(0);
        for (int i = 0; i < 3; ++i) {
            // A single update exactly one turn step long, so that the angles between the steps can
            // be read.
            step(1, Card_Info::kTurnStep);
            SCOPED_TRACE(i);
            EXPECT_NEAR(card->m_backRot, steps[i].backRot, 0.1f);
            EXPECT_NEAR(card->m_faceRot, steps[i].faceRot, 0.1f);
            EXPECT_NEAR(card->back()->getRotationY(), steps[i].backRot, 0.1f);
            EXPECT_EQ(card->back()->isVisible(), steps[i].backShown);
            EXPECT_EQ(card->face()->isVisible(), !steps[i].backShown);
        }
        EXPECT_FALSE(card->m_turning);
        EXPECT_EQ(card->m_faceUp, turnUp);
    }
}

TEST_F(CardTest, PicturesOfTheChosenDesignPlacedAndScaledToTheBoard) {
    struct Case {
        int design, kind;
        const char* picture;
    };
    // Designs count from 0 and folders from 1, while kinds count from 1 and pictures from 0:
    // design 2 with kind 5 gives card3/card_4. Design 9 falls back to the highest folder and -1 to
    // the lowest.
    const Case cases[] = {
        {2, 5, "card3/card_4.webp"}, {0, 1, "card1/card_0.webp"},  {3, 28, "card4/card_27.webp"},
        {9, 1, "card4/card_0.webp"}, {-1, 3, "card1/card_2.webp"}, // a stored setting out of range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(Card_Info::facePicture(c.design, c.kind), c.picture);
        scene.design = c.design;
        solver->resetBoard();
        solver->setStageData(record(7, 2, 1));
        // The kinds given here are taken as they are: kind 28 is accepted although the record asks
        // for only one kind.
        ASSERT_TRUE(solver->setBoard({c.kind, c.kind}));
        const Card_Info* card = solver->cards().front().get();
        EXPECT_EQ(card->face()->picture(), c.picture);
        EXPECT_NE(card->face()->getTexture(), nullptr);
        // Size 7 cards are 70 units wide wherever the pictures were drawn.
        EXPECT_NEAR(card->back()->getContentSize().width * card->m_scaleX, 70.0f, 0.01f);
        EXPECT_NEAR(card->face()->getContentSize().width * card->face()->getScaleX(), 70.0f, 0.01f);
        const CardPlace place = solver->coord().cardPlace(0);
        EXPECT_EQ(card->back()->getPosition(), engine::Vec2(place.x, place.y));
        EXPECT_EQ(card->face()->getPosition(), card->back()->getPosition());
        EXPECT_EQ(card->wrongMark()->getPosition(), card->back()->getPosition());
    }
}

TEST_F(CardTest, PhotoThemeShowsThePlayersPhotosWithABadgeOnRepeatsAndFallsBackToTheDefault) {
    testsupport::TempDir dir;
    const std::string photo = dir.file("photo_00.png");
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(pixels, nullptr);
    SDL_FillRect(pixels, nullptr, 0xff3080c0u);
    ASSERT_EQ(IMG_SavePNG(pixels, photo.c_str()), 0);
    SDL_FreeSurface(pixels);
    // This file exists but cannot be decoded, so the fallback has to come from the failed load and
    // not from a missing file.
    std::FILE* junk = std::fopen(dir.file("junk.png").c_str(), "w");
    ASSERT_NE(junk, nullptr);
    std::fputs("not a picture", junk);
    std::fclose(junk);

    struct Case {
        std::vector<std::string> photos;
        int kind;
        const char* picture; // empty: the photo itself
        bool badge;
    };
    const Case cases[] = {
        {{photo}, 1, "", false},
        {{photo}, 2, "", true}, // one photo for two kinds: the repeat is told apart by its badge
        {{}, 3, "card1/card_2.webp", false},
        {{dir.file("junk.png")}, 1, "card1/card_0.webp", false}, // a kept copy that no longer loads
    };
    // Design 4 is the photo theme; with no usable photo the cards use the pictures of design 0.
    scene.design = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        scene.photos = c.photos;
        solver->resetBoard();
        solver->setStageData(record(7, 2, 1));
        ASSERT_TRUE(solver->setBoard({c.kind, c.kind}));
        const Card_Info* card = solver->cards().front().get();
        EXPECT_EQ(card->face()->picture(), *c.picture ? std::string(c.picture) : photo);
        EXPECT_NE(card->face()->getTexture(), nullptr);
        EXPECT_NEAR(card->face()->getContentSize().width * card->face()->getScaleX(), 70.0f, 0.01f);
        EXPECT_EQ(card->badge() != nullptr, c.badge);
    }
}

TEST_F(CardTest, MissingPicturesStillGiveAPlayableCard) {
    // Set before the board is built, so neither picture of the card can be found.
    engine::FileUtils::getInstance()->setSearchPaths({"no-such-folder"});
    solver->setStageData(record(0, 2, 1));
    solver->setBoard({1, 1});
    solver->startGame();
    const Card_Info* card = solver->cards().front().get();
    for (const CardSprite* picture : {card->back(), card->face()}) {
        EXPECT_EQ(picture->getTexture(), nullptr);
        // Without a texture the sprite still has a content size, and its scale still brings it to
        // the 200 units of a size 0 card. That gives the tap below an area to hit.
        EXPECT_NEAR(picture->getContentSize().width * picture->getScaleX(), 200.0f, 0.01f);
    }
    tapNode(card->back());
    EXPECT_EQ(solver->m_moves, 1);
}

TEST_F(CardTest, MismatchBlink) {
    Card_Info* card = lone();
    engine::Sprite* mark = card->wrongMark();
    // The mark is made visible at once but fully transparent, and the wait passes before the first
    // fade. The 0.15 s is also the length of a turn.
    card->wrongAni(0.15f);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getOpacity(), 0);
    struct Moment {
        float at;
        int opacity; // -1: hidden
    };
    // Wait 0.15, up 0.05, hold 0.02, down 0.05, up 0.05, hold 0.02, down 0.05, hide.
    const Moment moments[] = {{0.14f, 0},   {0.20f, 255}, {0.22f, 255}, {0.27f, 0},
                              {0.32f, 255}, {0.34f, 255}, {0.395f, -1}};
    float now = 0;
    for (const auto& m : moments) {
        // Every moment is a multiple of the 0.005 s tick. A fade covers 255 in 0.05 s, so the
        // tolerance of 6 allows little more than 0.001 s of drift.
        advance(m.at - now, 0.005f);
        now = m.at;
        SCOPED_TRACE(m.at);
        if (m.opacity < 0) {
            EXPECT_FALSE(mark->isVisible());
            EXPECT_EQ(mark->getNumberOfRunningActions(), 0u);
        } else {
            EXPECT_TRUE(mark->isVisible());
            EXPECT_NEAR(mark->getOpacity(), m.opacity, 6);
        }
    }
}

TEST_F(CardTest, BurstOnceThenLeaveTheBoard) {
    engine::RefPtr<Card_Info> card(lone()); // watched after the solver has let go of it
    engine::Node* boardLayer = scene.boardLayer();
    // Starts the blink so that the removal has a visible mark to hide.
    card->wrongAni(0);
    solver->removeCard(card, 0.25f);
    // Had this second call counted, the burst and its sound would show up before the 0.25 s delay
    // is over, and the checks at 0.24 s would fail.
    card->explode(0); // already bursting: nothing more
    EXPECT_FALSE(card->wrongMark()->isVisible());
    wait(0.24f);
    EXPECT_EQ(card->burstSprite(), nullptr);
    EXPECT_TRUE(scene.sounds.empty());
    wait(0.02f);
    ASSERT_NE(card->burstSprite(), nullptr);
    EXPECT_EQ(card->burstSprite()->getParent(), boardLayer);
    EXPECT_EQ(card->burstSprite()->getPosition(), card->back()->getPosition());
    EXPECT_EQ(scene.sounds, std::vector<std::string>{"CARD_CORRECT"});
    EXPECT_EQ(solver->burstingCards().size(), 1u);

    // 0.01 s lead, ten frames of 0.05 s, then the sprite and the card leave.
    wait(0.49f);
    EXPECT_EQ(solver->m_removedCards, 0);
    EXPECT_NE(card->back()->getParent(), nullptr);
    wait(0.03f);
    EXPECT_EQ(solver->m_removedCards, 1);
    EXPECT_EQ(scene.removedObjects, 1);
    EXPECT_TRUE(solver->burstingCards().empty());
    EXPECT_EQ(card->back()->getParent(), nullptr);
    EXPECT_EQ(card->face()->getParent(), nullptr);
    EXPECT_EQ(card->wrongMark()->getParent(), nullptr);
    // Each remaining card has three nodes in the layer: back, face and mark. A count of 15 also
    // shows that the burst sprite has gone.
    EXPECT_EQ(boardLayer->getChildrenCount(), 3u * 5); // the five other cards
    // A further second shows that the card is counted out only once and its sound is not played
    // again.
    wait(1.0f);
    EXPECT_EQ(solver->m_removedCards, 1);
    EXPECT_EQ(scene.sounds.size(), 1u);
}

TEST_F(CardTest, HideObjectStopsAndHides) {
    Card_Info* card = lone();
    card->wrongAni(0);
    card->hideObject(card->wrongMark());
    EXPECT_FALSE(card->wrongMark()->isVisible());
    EXPECT_EQ(card->wrongMark()->getNumberOfRunningActions(), 0u);
}

} // namespace
