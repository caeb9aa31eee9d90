#include "ui/PopLayer.h"

#include "ConventionOwner.h"
#include "UiAssets.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "support/AppFixture.h"
#include "support/ScreenshotFixture.h"
#include "ui/TouchSprite.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The creator of the popups: logs which of its answers ran.
class Asker : public engine::Ref {
public:
    void yes() { calls += "yes;"; }
    void no() { calls += "no;"; }
    void ok() { calls += "ok;"; }
    void hide() { calls += "hide;"; }
    void gone() { calls += "gone;"; }
    std::string calls;
};

class PopLayerTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        core = start();
        useUiAssets();
        screen = KvLayer::create();
        runScene()->addChild(screen);
    }
    // A popup as the screens build it: the panel centred on the screen, buttons at the quarters.
    // Kept alive unless told otherwise, so that tests can look at it after its removal.
    PopLayer* popup(bool yes, bool no, bool ok, bool closeButton, bool keep = true) {
        PopLayer* pop = PopLayer::create();
        if (keep) kept.emplace_back(pop);
        if (!closeButton) pop->hide_Back_Btn();
        pop->setMessage("Question?");
        if (yes) yesBtn = pop->addYesBtn("common/yes.webp", 375, 75, &asker, &Asker::yes);
        if (no) noBtn = pop->addNoBtn("common/no.webp", 125, 75, &asker, &Asker::no);
        if (ok) okBtn = pop->addOkBtn("common/ok.webp", 250, 75, &asker, &Asker::ok);
        pop->setHideClickFunc(&asker, &Asker::hide);
        screen->addLayer(pop, true, 0);
        return pop;
    }
    // Whether the popup is still stacked on the screen once the removal step had its chance.
    bool stillUp(PopLayer* pop) {
        step();
        return pop->getParent() == screen;
    }

    AppManager* core = nullptr;
    KvLayer* screen = nullptr;
    Asker asker;
    std::vector<engine::RefPtr<PopLayer>> kept;
    TouchSprite *yesBtn = nullptr, *noBtn = nullptr, *okBtn = nullptr;
};

TEST_F(PopLayerTest, BackKeyAnswersAsTheButtonsTheCreatorGave) {
    struct Case {
        const char* name;
        bool yes, no, ok, closeButton;
        const char* calls;
    };
    const Case cases[] = {
        {"yes/no", true, true, false, false, "no;"},
        {"ok only", false, false, true, false, "ok;"},
        {"close button", false, true, true, true, "no;hide;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asker.calls.clear();
        PopLayer* pop = popup(c.yes, c.no, c.ok, c.closeButton);
        back();
        EXPECT_EQ(asker.calls, c.calls);
        EXPECT_TRUE(pop->isClosing());
        back(); // a second back key before the removal step answers nothing more
        EXPECT_EQ(asker.calls, c.calls);
        EXPECT_FALSE(stillUp(pop));
        EXPECT_TRUE(screen->isTouchInputEnabled());
        EXPECT_TRUE(screen->isKeyInputEnabled());
    }
}

TEST_F(PopLayerTest, ButtonsCallTheirAnswerWithTheClickSoundAndClose) {
    struct Case {
        const char* name;
        TouchSprite** button; // filled in by popup()
        const char* calls;
    };
    const Case cases[] = {
        {"yes", &yesBtn, "yes;"},
        {"no", &noBtn, "no;"},
        {"ok", &okBtn, "ok;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asker.calls.clear();
        PopLayer* pop = popup(true, true, true, false);
        const unsigned before = core->playSoundEffect("POP_WARN");
        tapNode(*c.button);
        tapNode(*c.button); // twice before the popup is gone: answered once
        EXPECT_EQ(asker.calls, c.calls);
        EXPECT_EQ(core->playSoundEffect("POP_WARN"), before + 2); // one click sound in between
        EXPECT_FALSE(stillUp(pop));
    }
}

TEST_F(PopLayerTest, CloseButtonCallsTheHideAnswer) {
    PopLayer* pop = popup(true, true, false, true);
    ASSERT_TRUE(pop->getCloseBtn()->isVisible());
    tapNode(pop->getCloseBtn());
    EXPECT_EQ(asker.calls, "hide;");
    EXPECT_FALSE(stillUp(pop));
}

TEST_F(PopLayerTest, YesReleasedOutsideDoesNothingAndThePopupStays) {
    PopLayer* pop = popup(true, true, false, false);
    const Vec2 at = centreOf(yesBtn);
    press(at.x, at.y);
    EXPECT_TRUE(yesBtn->isSelected());
    move(at.x, at.y + 200);
    release(at.x, at.y + 200);
    EXPECT_EQ(asker.calls, "");
    EXPECT_FALSE(pop->isClosing());
    EXPECT_TRUE(stillUp(pop));
    EXPECT_FALSE(screen->isTouchInputEnabled());
}

TEST_F(PopLayerTest, ScreenBelowGetsNothingWhileThePopupIsUp) {
    ConventionOwner owner;
    owner.layer = screen;
    auto* button =
        TouchSprite::create("common/popup_1.webp", nullptr, nullptr, &owner, &ConventionOwner::onClick);
    button->setPosition(360, 1100); // clear of the panel
    screen->addChild(button);

    PopLayer* pop = popup(true, true, false, false);
    tapNode(button);
    EXPECT_EQ(owner.clicks, 0);
    tapNode(noBtn);
    EXPECT_FALSE(stillUp(pop));
    tapNode(button);
    EXPECT_EQ(owner.clicks, 1);
}

TEST_F(PopLayerTest, PopupOnAPopupTakesTheBackKeyAlone) {
    PopLayer* lower = popup(false, true, false, false);
    engine::RefPtr<PopLayer> upper(PopLayer::create());
    upper->hide_Back_Btn();
    upper->addOkBtn("common/ok.webp", 250, 75, &asker, &Asker::ok);
    lower->addLayer(upper.get(), true, 0);
    back();
    EXPECT_EQ(asker.calls, "ok;");
    step();
    EXPECT_EQ(upper->getParent(), nullptr);
    back();
    EXPECT_EQ(asker.calls, "ok;no;");
}

TEST_F(PopLayerTest, LayoutFollowsThePanelSize) {
    PopLayer* pop = PopLayer::create();
    EXPECT_EQ(pop->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(pop->getOpacity(), 196);
    EXPECT_EQ(pop->getPopBg()->getContentSize(), engine::Size(500, 410));
    EXPECT_EQ(pop->getPopBg()->getPosition(), Vec2(360, 640));
    EXPECT_EQ(pop->getCloseBtn()->getPosition(), Vec2(465, 375));
    EXPECT_EQ(pop->getMessageLabel()->getPosition(), Vec2(250, 245));
    EXPECT_EQ(pop->getMessageLabel()->getDimensions().width, 438);

    pop->setMessagePositionY(0.15f);
    EXPECT_NEAR(pop->getMessageLabel()->getPositionY(), 98.2f, 1e-3);
    pop->setMessagePositionX(2.0f); // clamped to 1
    EXPECT_NEAR(pop->getMessageLabel()->getPositionX(), 46 + 438, 1e-3);

    pop->setPopSize(650, 410);
    EXPECT_EQ(pop->getPopBg()->getContentSize(), engine::Size(650, 410));
    EXPECT_EQ(pop->getCloseBtn()->getPosition(), Vec2(615, 375));
    EXPECT_EQ(pop->getMessageLabel()->getDimensions().width, 588);
}

TEST_F(PopLayerTest, ButtonsAskedToSitAcrossTheFrameStayInsideIt) {
    // The quit popup asks for its answers at the very ends of a 650 px panel and low at y 75.
    PopLayer* pop = PopLayer::create();
    pop->setPopSize(650, 410);
    TouchSprite* yes = pop->addYesBtn("common/yes.webp", 650 * 0.75f + 60, 75, &asker, &Asker::yes);
    TouchSprite* no = pop->addNoBtn("common/no.webp", 650 * 0.25f - 60, 75, &asker, &Asker::no);
    TouchSprite* ok = pop->addOkBtn("common/ok.webp", 325, 200, &asker, &Asker::ok);
    for (TouchSprite* b : {yes, no}) {
        const engine::Size size = b->getContentSize();
        ASSERT_GT(size.width, 0);
        EXPECT_GE(b->getPositionX() - size.width / 2, 31) << "past the left border";
        EXPECT_LE(b->getPositionX() + size.width / 2, 650 - 31) << "past the right border";
        EXPECT_GE(b->getPositionY() - size.height / 2, 31) << "past the bottom border";
    }
    EXPECT_LT(no->getPositionX() + no->getContentSize().width / 2,
              yes->getPositionX() - yes->getContentSize().width / 2);
    // A button well inside stays where it was asked to be.
    EXPECT_EQ(ok->getPosition(), Vec2(325, 200));
}

TEST_F(PopLayerTest, NoClickAnswerRunsOnlyForAPopupThatNeverClosed) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed" : "never closed");
        asker.calls.clear();
        PopLayer* pop = popup(false, true, false, false, false);
        pop->setNoClickFunc(&asker, &Asker::gone);
        if (closeFirst) {
            tapNode(noBtn);
            step(); // removed and freed
        } else {
            screen->removeLayer(pop);
            step(1, 0); // freed by the pool
        }
        EXPECT_EQ(asker.calls, closeFirst ? "no;" : "gone;");
    }
}

TEST_F(PopLayerTest, NoClickAnswerIsNotSentToTheScreenBeingDestroyed) {
    // The screen that asked is the usual target; when it goes away with the popup still up, its
    // own part is already gone by the time the popup is freed.
    struct AskingScreen : KvLayer {
        static AskingScreen* create(int* calls) {
            auto* l = new AskingScreen();
            l->init();
            l->calls = calls;
            return engine::autoreleased(l);
        }
        void gone() { ++*calls; }
        int* calls = nullptr;
    };
    int calls = 0;
    auto* asking = AskingScreen::create(&calls);
    screen->addChild(asking);
    PopLayer* pop = PopLayer::create();
    pop->setNoClickFunc(asking, &AskingScreen::gone);
    asking->addLayer(pop, true, 0);
    asking->removeFromParent();
    step(1, 0); // the pool frees the screen, and the popup with it
    EXPECT_EQ(calls, 0);
}

TEST_F(PopLayerTest, PopupWithoutAParentAnswersButCannotCloseItself) {
    PopLayer* pop = PopLayer::create();
    pop->hide_Back_Btn();
    okBtn = pop->addOkBtn("common/ok.webp", 250, 75, &asker, &Asker::ok);
    screen->addChild(pop); // shown, never stacked
    tapNode(okBtn);
    EXPECT_EQ(asker.calls, "ok;");
    EXPECT_TRUE(pop->isClosing());
    step();
    EXPECT_EQ(pop->getParent(), screen);
}

// --- the look ------------------------------------------------------------------------------

class PopLayerLookTest : public testsupport::ScreenshotFixture {};

TEST_F(PopLayerLookTest, WrappedMessageOnAPanelOverTheDimmedScreen) {
    useUiAssets();
    auto* screen = KvLayer::create(engine::Color4B(250, 250, 250, 255));
    runScene()->addChild(screen);
    PopLayer* pop = PopLayer::create();
    pop->hide_Back_Btn();
    pop->setMessage("Do you really want to give up this game and go back to the main menu?");
    pop->addYesBtn("common/yes.webp", 375, 75, pop, &PopLayer::OnClick_Hide_End);
    pop->addNoBtn("common/no.webp", 125, 75, pop, &PopLayer::OnClick_Hide_End);
    screen->addLayer(pop, true, 0);
    draw();

    EXPECT_EQ(pop->getMessageLabel()->getLineCount(), 3);
    // Outside the panel: the white screen under black at 196 of 255.
    EXPECT_TRUE(testsupport::colourNear(pixel(40.5f, 40.5f), engine::Color4B(54, 54, 54, 255), 3));
    // Inside the panel, away from text and buttons, the panel is much lighter than the dim.
    const engine::Color4B inPanel = pixel(360.5f, 540.5f); // between the buttons, under the text
    EXPECT_GT(inPanel.r + inPanel.g + inPanel.b, 3 * 150);

    const std::string shot = ::testing::TempDir() + "velumi_popup_three_lines.png";
    EXPECT_TRUE(renderer().saveScreenshot(shot));
}

} // namespace
