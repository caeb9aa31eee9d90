/*
 * Drives touch buttons with simulated fingers on a headless scene and checks which callbacks fire,
 * which picture shows and whether the touch goes on to the layer beneath. The fixture's press,
 * move and release helpers feed the button, whose callback lands in ClickLog; a press that no
 * button claims raises the count in ProbeScreen instead. The fixture's own button sits at one
 * fixed point, so a test that puts another button there has to hide the first or place the new one
 * above it. The last tests cover tiled sprites, which choose a picture by index.
 */
#include "ui/TouchSprite.h"

#include "ConventionOwner.h"
#include "UiAssets.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "ui/KvLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchTiledSprite.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The click target: logs every call as "B1", "M0", "E1" (phase letter, inside) and answers the
// began call as told.
class ClickLog : public engine::Ref {
public:
    // The answer depends on claim in the began phase alone. The call is logged before the answer
    // is given, so a refused press still leaves "B1" in the list.
    bool onClick(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID phase, int tag, bool inside) {
        // The phase serves as an index, so this relies on the enum counting began, moved, ended
        // from 0.
        static const char letters[] = {'B', 'M', 'E'};
        calls.push_back(std::string(1, letters[phase]) + (inside ? "1" : "0"));
        lastTag = tag;
        auto* sprite = static_cast<TouchSprite*>(sender);
        // Read during the call, because the button may drop its pressed state right after it. The
        // tiled sprite test uses this to see which of the two comes first.
        selectedAtCall.push_back(sprite->isSelected());
        return phase != CLICK_EVENT_BEGAN || claim;
    }
    std::vector<std::string> calls;
    std::vector<bool> selectedAtCall;
    bool claim = true;
    int lastTag = -1;
};

// What the button looks like: N normal, P pressed, D disabled, ? anything else.
char look(const TouchSprite* s) {
    auto vis = [](const engine::Node* n) { return n && n->isVisible(); };
    const bool n = vis(s->getNormalImage()), p = vis(s->getSelectedImage()), d = vis(s->getDisabledImage());
    if (n && !p && !d) return 'N';
    if (!n && p && !d) return 'P';
    if (!n && !p && d) return 'D';
    return '?';
}

class ProbeScreen : public KvLayer {
public:
    static ProbeScreen* create() {
        auto* l = new ProbeScreen();
        l->init();
        return engine::autoreleased(l);
    }
    // Replaces the layer's own handling with a bare count, so a rise means that the touch got past
    // the buttons.
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++touches; }
    int touches = 0;
};

class TouchSpriteTest : public testsupport::HeadlessFixture {
protected:
    static constexpr float kX = 360, kY = 640;

    void SetUp() override {
        HeadlessFixture::SetUp();
        useUiAssets();
        screen = ProbeScreen::create();
        runScene()->addChild(screen);
        button = TouchSprite::create("common/close.webp", nullptr, nullptr, &log, &ClickLog::onClick);
        ASSERT_NE(button, nullptr);
        // Makes the pressed image from the normal one, so it has to follow a create call that
        // loaded a picture. Without it, look could not report P.
        button->setSelectedImageAutoCreate();
        button->setPosition(kX, kY);
        button->setTag(7);
        screen->addChild(button);
        width = button->getContentSize().width;
        // More than 4 wide means more than 2 on each side of the centre, which keeps the small
        // moves to kX + 1 and kX + 2 inside the button.
        ASSERT_GT(width, 4);
    }
    // The sprite is centred on its position, so a full width to the right is half a width past the
    // edge: with a width of 100 the edge is at 410 and this point at 460.
    Vec2 outside() const { return Vec2(kX + width, kY); }

    ProbeScreen* screen = nullptr;
    TouchSprite* button = nullptr;
    ClickLog log;
    float width = 0;
};

TEST_F(TouchSpriteTest, PhaseSequencesAndTheLookAfterEachStep) {
    enum Op { Press, MoveOut, MoveIn, ReleaseIn, ReleaseOut, Cancel };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::string> calls;
        std::string looks; // after each step
    };
    // Each look string has one letter per step. Dragging out and back reads P on the press, N
    // outside, P on return and N after the release. A cancel makes no callback and leaves the
    // pressed look in place, hence "PP".
    const Case cases[] = {
        {"drag out and back in", {Press, MoveOut, MoveIn, ReleaseIn}, {"B1", "M0", "M1", "E1"}, "PNPN"},
        {"release outside", {Press, MoveOut, ReleaseOut}, {"B1", "M0", "E0"}, "PNN"},
        {"plain click", {Press, ReleaseIn}, {"B1", "E1"}, "PN"},
        {"cancelled touch", {Press, Cancel}, {"B1"}, "PP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.calls.clear();
        // A cancelled touch leaves the button looking pressed, so each case starts from a forced
        // normal look, whatever ran before it.
        button->unselected();
        std::string looks;
        for (Op op : c.ops) {
            switch (op) {
            case Press:
                press(kX, kY);
                break;
            case MoveOut:
                move(outside().x, outside().y);
                break;
            case MoveIn:
                move(kX + 1, kY);
                break;
            case ReleaseIn:
                release(kX + 1, kY);
                break;
            case ReleaseOut:
                release(outside().x, outside().y);
                break;
            case Cancel:
                cancel();
                break;
            }
            looks += look(button);
        }
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(looks, c.looks);
        EXPECT_EQ(log.lastTag, 7);
        EXPECT_EQ(screen->touches, 0); // every touch was claimed and swallowed
    }
}

TEST_F(TouchSpriteTest, UnclaimedTouchesReachTheLayerBelow) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the button and
        // the log reach them as arguments.
        void (*prepare)(TouchSprite*, ClickLog&);
        std::vector<std::string> calls;
    };
    button->setVisible(false); // only the case's own button lies under the finger
    // Only the refusing case gets as far as the callback, and its "B1" is not followed by a move
    // or an end. The other four are ruled out earlier, so their lists stay empty.
    const Case cases[] = {
        {"began call-back refuses", [](TouchSprite*, ClickLog& l) { l.claim = false; }, {"B1"}},
        {"hidden ancestor", [](TouchSprite* b, ClickLog&) { b->getParent()->setVisible(false); }, {}},
        {"hidden sprite", [](TouchSprite* b, ClickLog&) { b->setVisible(false); }, {}},
        {"disabled", [](TouchSprite* b, ClickLog&) { b->setEnabled(false); }, {}},
        {"touch switch off", [](TouchSprite* b, ClickLog&) { b->setTouchEnable(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button on a fresh layer for each case.
        auto* holder = engine::Node::create();
        // A holder between screen and button lets the hidden-ancestor case hide the parent without
        // hiding the screen that counts the touches.
        screen->addChild(holder, 5);
        screen->touches = 0;
        log.calls.clear();
        log.claim = true;
        auto* b = TouchSprite::create("common/close.webp", nullptr, nullptr, &log, &ClickLog::onClick);
        b->setSelectedImageAutoCreate();
        b->setPosition(kX, kY);
        holder->addChild(b);
        c.prepare(b, log);

        press(kX, kY);
        // look reads the flags of the images, not of the button or its parents, so a hidden button
        // also gives N here.
        EXPECT_EQ(look(b), 'N');
        move(kX + 2, kY);
        release(kX + 2, kY);
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(look(b), 'N');
        EXPECT_EQ(screen->touches, 1);
        holder->removeFromParent();
    }
}

// A button whose press closes it: its began call-back removes it from the screen and claims.
class ClosingClick : public engine::Ref {
public:
    bool onClick(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID phase, int, bool) {
        // The button leaves its parent in the middle of its own callback, so the code that called
        // it has to cope with a sender that is no longer on the scene.
        if (phase == CLICK_EVENT_BEGAN) static_cast<engine::Node*>(sender)->removeFromParent();
        ++calls;
        return true;
    }
    int calls = 0;
};

TEST_F(TouchSpriteTest, AButtonRemovedByItsOwnPressStillSwallowsThatTouch) {
    ClosingClick closer;
    auto* top = TouchSprite::create("common/close.webp", nullptr, nullptr, &closer, &ClosingClick::onClick);
    top->setPosition(kX, kY);
    screen->addChild(top, 10); // above `button`, at the same place
    tapNode(top);
    // A single call means the began phase alone: the release that ends the tap is not reported to
    // the removed button.
    EXPECT_EQ(closer.calls, 1);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_TRUE(log.calls.empty()) << "the button below got the closing touch";
    EXPECT_EQ(screen->touches, 0);
    tap(kX, kY); // the next touch reaches the button below
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B1", "E1"}));
}

TEST_F(TouchSpriteTest, DisablingWhilePressedRestoresTheLookAndSilencesTheRelease) {
    // The order matters: the disabled image made in the second pass stays on the button, so the
    // pass without one has to run first.
    for (bool withDisabledImage : {false, true}) {
        SCOPED_TRACE(withDisabledImage ? "with a disabled image" : "without a disabled image");
        log.calls.clear();
        if (withDisabledImage) button->setDisabledImageAutoCreate();
        // Needed for the second pass, since the first one leaves the button disabled.
        button->setEnabled(true);
        press(kX, kY);
        EXPECT_EQ(look(button), 'P');
        button->setEnabled(false);
        EXPECT_EQ(look(button), withDisabledImage ? 'D' : 'N');
        // A finger still moving on a disabled button must not bring the pressed look back:
        // nothing would take it away again.
        move(kX + 1, kY);
        EXPECT_EQ(look(button), withDisabledImage ? 'D' : 'N');
        release(kX + 1, kY);
        EXPECT_EQ(look(button), withDisabledImage ? 'D' : 'N');
        EXPECT_EQ(log.calls, std::vector<std::string>{"B1"});
    }
}

TEST_F(TouchSpriteTest, AutoCreatedImagesAndLayout) {
    const engine::Node* pressed = button->getSelectedImage();
    ASSERT_NE(pressed, nullptr);
    // The pressed picture is drawn one unit narrower than the normal one: a width of 100 gives a
    // scale of 0.99.
    EXPECT_FLOAT_EQ(pressed->getScale(), (width - 1) / width);
    EXPECT_EQ(pressed->getOpacity(), 200);
    EXPECT_EQ(pressed->getLocalZOrder(), TouchSprite::kSelectedZ);
    EXPECT_EQ(pressed->getTag(), TouchSprite::kSelectedTag);
    EXPECT_EQ(pressed->getAnchorPoint(), Vec2(0, 0));

    button->setDisabledImageAutoCreate();
    const engine::Node* disabled = button->getDisabledImage();
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->getColor(), engine::Color3B(55, 55, 55));
    EXPECT_EQ(disabled->getOpacity(), 196);
    EXPECT_EQ(disabled->getLocalZOrder(), TouchSprite::kDisabledZ);

    const engine::Node* normal = button->getNormalImage();
    EXPECT_EQ(normal->getLocalZOrder(), TouchSprite::kNormalZ);
    EXPECT_EQ(normal->getTag(), TouchSprite::kNormalTag);
    EXPECT_EQ(button->getContentSize(), normal->getContentSize());
    // The box is centred on the position (the sprite's own anchor is the centre).
    EXPECT_EQ(button->rect().origin, Vec2(-width / 2, -button->getContentSize().height / 2));

    // Installing the same image again keeps it.
    button->setSelectedImage(button->getSelectedImage());
    // Old and new image are the same object here, so a setter that let go of the old one first
    // could free the very image it is about to add.
    EXPECT_EQ(button->getSelectedImage(), pressed);
    EXPECT_EQ(pressed->getParent(), button);
}

TEST_F(TouchSpriteTest, MissingPicturesMeanNoImage) {
    auto* b = TouchSprite::create("common/no_such_picture.webp", nullptr, "common/also_missing.webp", &log,
                                  &ClickLog::onClick);
    // Creation succeeds even when no picture can be loaded, so the caller gets a usable button
    // whose image getters return null.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getNormalImage(), nullptr);
    EXPECT_EQ(b->getDisabledImage(), nullptr);
    b->setSelectedImageAutoCreate(); // needs a normal image: nothing happens
    EXPECT_EQ(b->getSelectedImage(), nullptr);
}

TEST_F(TouchSpriteTest, ModalPopupBlocksButtonsWhoseCallbacksReadTheLayerSwitch) {
    ConventionOwner owner;
    owner.layer = screen;
    button->setCallBack(&owner, &ConventionOwner::onClick);

    tap(kX, kY);
    EXPECT_EQ(owner.clicks, 1);
    auto* popup = KvLayer::create();
    // While the popup is up, the tap neither counts as a click nor leaves a pressed look. After
    // its removal the same tap counts again, so closing the popup has to undo what opening it
    // switched off.
    screen->addLayer(popup, true, 0);
    tap(kX, kY);
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_EQ(look(button), 'N');
    screen->removeLayer(popup);
    tap(kX, kY);
    EXPECT_EQ(owner.clicks, 2);
}

// --- tiled sprites -------------------------------------------------------------------------

TEST_F(TouchSpriteTest, TiledSpriteIndexOutsideTheFramesShowsFrameZero) {
    auto* label = TiledSprite::create({"common/yes.webp", "common/no.webp", nullptr, "common/ok.webp"});
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getFrameCount(), 2); // the list ends at the null name
    EXPECT_TRUE(label->isFrameDisplayed(label->getFrame(0)));
    // Index 1 is set again before 99 so that the fallback starts from frame 1. Were a bad index
    // merely ignored, -1 and 99 would leave 1 in place and fail; 2 is the first index past the end
    // of two frames.
    for (auto [index, shown] :
         std::initializer_list<std::pair<int, int>>{{1, 1}, {-1, 0}, {2, 0}, {1, 1}, {99, 0}}) {
        label->setTileIndex(index);
        EXPECT_EQ(label->getTileIndex(), shown) << "index " << index;
        EXPECT_TRUE(label->isFrameDisplayed(label->getFrame(shown))) << "index " << index;
    }
    auto* empty = TiledSprite::create({});
    // With no frames at all the index still reads 0, although there is no frame 0 to show.
    empty->setTileIndex(1);
    EXPECT_EQ(empty->getTileIndex(), 0);
}

TEST_F(TouchSpriteTest, TouchTiledSpriteShowsFramesOnItsNormalImageAndEndsBeforeUnselecting) {
    auto* b = TouchTiledSprite::create("common/yes.webp", nullptr, nullptr, &log, &ClickLog::onClick);
    ASSERT_NE(b, nullptr);
    b->addFrame(engine::SpriteFrame::create("common/no.webp"));
    ASSERT_EQ(b->getFrameCount(), 2);
    // The button shows its tiles on this child and not on itself, so the frame checks have to look
    // here.
    auto* normal = static_cast<engine::Sprite*>(b->getNormalImage());
    EXPECT_TRUE(normal->isFrameDisplayed(b->getFrame(0)));
    b->setTileIndex(1);
    EXPECT_TRUE(normal->isFrameDisplayed(b->getFrame(1)));
    b->setTileIndex(5);
    EXPECT_EQ(b->getTileIndex(), 0);

    b->setPosition(100, 100);
    screen->addChild(b);
    tap(100, 100);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B1", "E1"}));
    EXPECT_EQ(log.selectedAtCall, (std::vector<bool>{false, true})); // still pressed at the end call
    EXPECT_FALSE(b->isSelected());

    // A new normal image becomes frame 0; the tile index is kept where it is valid.
    b->setTileIndex(1);
    auto* replacement = engine::Sprite::create("common/ok.webp");
    // Has to be read before the image is installed: tile index 1 is kept, so the replacement is
    // switched to frame 1 at once and its texture may then be that of the other picture.
    engine::Texture* okPicture = replacement->getTexture();
    b->setNormalImage(replacement);
    // The new image takes the place of the old frame 0 and is not added to the list, so the count
    // stays at 2.
    ASSERT_EQ(b->getFrameCount(), 2);
    EXPECT_EQ(b->getFrame(0)->getTexture(), okPicture);
    EXPECT_EQ(b->getTileIndex(), 1);
    EXPECT_TRUE(replacement->isFrameDisplayed(b->getFrame(1)));

    b->removeFrame(1);
    b->removeFrame(7); // nothing there
    EXPECT_EQ(b->getFrameCount(), 1);
}

} // namespace
