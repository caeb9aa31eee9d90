// The window renderer: it falls back to SDL's software renderer when no accelerated one is to be
// had, and maps design pixels onto the window through the view (here letterboxed).
#include "engine/app/View.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class SdlRendererTest : public testsupport::HeadlessFixture {
protected:
    void TearDown() override {
        HeadlessFixture::TearDown(); // the renderer and the window go with the Director
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST_F(SdlRendererTest, DrawsThroughTheViewIntoALetterboxedWindow) {
    // The tests run with SDL_RENDER_DRIVER=software and the offscreen video driver. The window's
    // own pixels stay in memory too (SDL would otherwise back them with a GL texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    View* view = View::createWithWindow("test", 400, 640);
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    director()->setView(view);
    auto made = SdlRenderer::createForWindow(view->getWindow());
    ASSERT_NE(made, nullptr);
    SdlRenderer* r = made.get();
    EXPECT_FALSE(r->isAccelerated()) << r->getDriverName();
    director()->setRenderer(std::move(made));

    Scene* scene = runScene();
    ColorLayer* corner = ColorLayer::create(Color4B(255, 0, 0, 255), 100, 100); // design (0,0)-(100,100)
    scene->addChild(corner);
    step(1, 0);

    // Half scale, centred: the design area spans window x 20..380.
    auto at = [r](int x, int y) {
        Uint32 px = 0;
        SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(r->getSdlRenderer(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return px | 0xff000000u;
    };
    const Uint32 red = 0xffff0000u, black = 0xff000000u;
    EXPECT_EQ(at(20, 639), red);
    EXPECT_EQ(at(69, 590), red);
    EXPECT_EQ(at(70, 590), black);
    EXPECT_EQ(at(20, 589), black);
    EXPECT_EQ(at(19, 639), black) << "left bar";

    // A layer reaching past the design area's edge is cut at it: the bars stay empty.
    corner->setPosition(-200, 0);
    corner->setContentSize(Size(400, 100));
    step(1, 0);
    EXPECT_EQ(at(20, 639), red);
    EXPECT_EQ(at(19, 639), black) << "nothing drawn into the left bar";
    EXPECT_EQ(at(5, 620), black);
}

} // namespace
