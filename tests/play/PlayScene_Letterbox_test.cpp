// The mouse on a resized window: in every window shape, letterboxed or stretched, a click at the
// window pixel where a card's centre is drawn turns that card.
#include "PlayFixture.h"

#include "engine/app/Application.h"
#include "engine/app/View.h"
#include "rules/Card_Info.h"
#include "rules/StageSolver.h"

#include <SDL.h>

#include <cmath>
#include <ostream>

using namespace engine;

namespace {

// Only its event handling is used: the mouse goes through the same mapping as in the game.
struct MouseOnly : Application {
    bool launchFinished() override { return true; }
};

struct Shape {
    const char* name;
    float width, height;
    ResolutionPolicy policy;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

class LetterboxTest : public testsupport::PlayFixture, public ::testing::WithParamInterface<Shape> {};

SDL_Event click(Uint32 type, const Vec2& at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(at.x));
    e.button.y = static_cast<int>(std::lround(at.y));
    return e;
}

} // namespace

TEST_P(LetterboxTest, AClickOnACardCentreTurnsIt) {
    const Shape& shape = GetParam();
    View* view = director()->getView();
    view->setFrameSize(shape.width, shape.height);
    view->setDesignResolutionSize(720, 1280, shape.policy);
    if (shape.policy == ResolutionPolicy::ShowAll) {
        // The picture keeps 9:16 and sits in the middle, bars on the long side.
        const Rect port = view->getViewportRect();
        EXPECT_NEAR(port.size.width / port.size.height, 720.0f / 1280.0f, 1e-3f);
        EXPECT_NEAR(port.getMidX(), shape.width / 2, 0.5f);
        EXPECT_NEAR(port.getMidY(), shape.height / 2, 0.5f);
        EXPECT_TRUE(std::fabs(port.size.width - shape.width) < 0.5f ||
                    std::fabs(port.size.height - shape.height) < 0.5f);
    }
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    MouseOnly app;
    const auto& cards = scene()->m_solver->cards();
    ASSERT_GE(cards.size(), 2u);
    for (Card_Info* card : {cards.front().get(), cards.back().get()}) {
        ASSERT_TRUE(card->back()->isVisible());
        const Vec2 centre = card->back()->convertToWorldSpace(
            Vec2(card->back()->getContentSize().width / 2, card->back()->getContentSize().height / 2));
        const Vec2 pixel = view->designToWindow(centre);
        app.handleEvent(click(SDL_MOUSEBUTTONDOWN, pixel));
        app.handleEvent(click(SDL_MOUSEBUTTONUP, pixel));
        advance(0.6f);
        EXPECT_TRUE(card->face()->isVisible()) << "card at " << centre.x << "," << centre.y;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, LetterboxTest,
                         ::testing::Values(Shape{"wide", 1200, 900, ResolutionPolicy::ShowAll},
                                           Shape{"tall", 400, 1000, ResolutionPolicy::ShowAll},
                                           Shape{"odd", 777, 1313, ResolutionPolicy::ShowAll},
                                           Shape{"stretched", 1000, 1000, ResolutionPolicy::StretchToFill}),
                         [](const ::testing::TestParamInfo<Shape>& shape) { return shape.param.name; });
