/*
 * Checks how KvLayer stacks layers over one another and who gets touches and the back key
 * meanwhile. The probes count what reaches their handlers; pokeAll() sends one tap and one back
 * key, and expectReacts() compares both counts. Counts add up until reset(), so a test clears the
 * probes it has already poked before the next round. Removal is tried at once, deferred to a step,
 * and behind the stack's back.
 */
#include "ui/KvLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::KeyCode;

// A layer that counts what reaches its own handlers.
class ProbeLayer : public KvLayer {
public:
    static ProbeLayer* create() {
        auto* l = new ProbeLayer();
        l->init();
        // The new layer is handed to the autorelease pool, so it must be added to a parent or held
        // in a RefPtr to outlive the pool's next clearing.
        return engine::autoreleased(l);
    }
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++touches; }
    void onKeyReleased(KeyCode code, engine::Event*) override {
        // Counted on release and for the back key alone, so other keys leave the count as it is.
        if (code == KeyCode::BACK) ++backs;
    }
    int touches = 0;
    int backs = 0;
};

class KvLayerTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        screen = ProbeLayer::create();
        runScene()->addChild(screen);
    }
    // One tap and one back key; returns nothing, the probes count.
    void pokeAll() {
        tap(360, 640);
        back();
    }
    static void expectReacts(const ProbeLayer* l, int times) {
        // Touch and key input are checked together: a layer that loses just one of them fails.
        EXPECT_EQ(l->touches, times);
        EXPECT_EQ(l->backs, times);
    }
    static void reset(std::initializer_list<ProbeLayer*> ls) {
        for (auto* l : ls)
            l->touches = l->backs = 0;
    }
    ProbeLayer* screen = nullptr;
};

TEST_F(KvLayerTest, ModalPopupOnScreenTakesInputUntilRemoved) {
    pokeAll();
    expectReacts(screen, 1);

    auto* popup = ProbeLayer::create();
    screen->addLayer(popup, true, 0);
    EXPECT_EQ(popup->getParentLayer(), screen);
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_TRUE(popup->isActive());
    // Adding a modal layer switches off the input of the layer it is stacked on.
    EXPECT_FALSE(screen->isTouchInputEnabled());
    reset({screen});
    pokeAll();
    expectReacts(screen, 0);
    expectReacts(popup, 1);

    EXPECT_TRUE(screen->removeLayer(popup));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(screen->getLayerList().empty());
    pokeAll();
    expectReacts(screen, 1);
    expectReacts(popup, 1); // no longer on screen
}

TEST_F(KvLayerTest, ModalOnModalOnlyTopReactsAndLowerComesBackAfterRemoval) {
    // The upper popup stacked on the screen beside the lower one, or on the lower popup itself.
    for (bool onPopup : {false, true}) {
        SCOPED_TRACE(onPopup ? "stacked on the popup" : "stacked on the screen");
        auto* lower = ProbeLayer::create();
        auto* upper = ProbeLayer::create();
        screen->addLayer(lower, true, 0);
        // The upper popup must be removed through the layer it was added to, so the owner is kept
        // for both calls.
        KvLayer* owner = onPopup ? static_cast<KvLayer*>(lower) : screen;
        owner->addLayer(upper, true, 0);
        reset({screen});
        pokeAll();
        expectReacts(upper, 1);
        expectReacts(lower, 0);
        expectReacts(screen, 0);

        owner->removeLayer(upper);
        // Only upper has a count to clear; lower and screen were blocked and still stand at 0.
        reset({upper});
        pokeAll();
        expectReacts(upper, 0);
        expectReacts(lower, 1);
        expectReacts(screen, 0);

        screen->removeLayer(lower);
        pokeAll();
        // The count of 1 comes from this poke; the next round clears it before poking again.
        expectReacts(screen, 1);
    }
}

TEST_F(KvLayerTest, RemoveLayerLaterTwiceInOneFrameRemovesOnceOnTheNextStep) {
    engine::RefPtr<ProbeLayer> popup(ProbeLayer::create()); // looked at after the removal
    screen->addLayer(popup, true, 0);
    EXPECT_TRUE(screen->removeLayerLater(popup.get()));
    // A repeated request also returns true, though the popup is removed once.
    EXPECT_TRUE(screen->removeLayerLater(popup.get()));
    EXPECT_EQ(popup->getParent(), screen); // still there until the step
    step();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(screen->getLayerList().empty());
    EXPECT_TRUE(screen->isTouchInputEnabled());
    EXPECT_TRUE(screen->isKeyInputEnabled());
    // The timer must be gone after its run, or it would fire again on later steps.
    EXPECT_FALSE(screen->isScheduled(&KvLayer::removeLayerLaterTimer));
    pokeAll();
    expectReacts(screen, 1);
}

TEST_F(KvLayerTest, NonModalLayerLeavesAllInputOn) {
    auto* panel = ProbeLayer::create();
    screen->addLayer(panel, false, 3);
    // The third argument of addLayer() becomes the layer's local z order.
    EXPECT_EQ(panel->getLocalZOrder(), 3);
    EXPECT_FALSE(screen->isUpLayerExistAndModal());
    pokeAll();
    expectReacts(screen, 1);
    expectReacts(panel, 1);
}

TEST_F(KvLayerTest, IsUpLayerExistAndModalSeesAModalEntryAnywhere) {
    EXPECT_FALSE(screen->isUpLayerExistAndModal());
    EXPECT_FALSE(screen->removeLayer(screen)); // empty stack
    auto* modal = ProbeLayer::create();
    auto* plain = ProbeLayer::create();
    screen->addLayer(modal, true, 0);
    screen->addLayer(plain, false, 0);
    // The plain layer was added last, so a look at the newest entry alone would miss the modal one
    // beneath it.
    EXPECT_TRUE(screen->isUpLayerExistAndModal());
    screen->removeLayer(modal);
    EXPECT_FALSE(screen->isUpLayerExistAndModal());
}

TEST_F(KvLayerTest, RemovingAnUnstackedLayerKeepsEverythingBelowAModalEntryOff) {
    // A non-modal panel under a modal popup: the screen must stay blocked whatever is re-applied.
    auto* panel = ProbeLayer::create();
    auto* popup = ProbeLayer::create();
    auto* stranger = ProbeLayer::create();
    screen->addLayer(panel, false, 0);
    screen->addLayer(popup, true, 0);
    // True although stranger was never stacked: the result does not prove that something was
    // removed. An empty stack gives false.
    EXPECT_TRUE(screen->removeLayer(stranger));
    EXPECT_TRUE(popup->isTouchInputEnabled());
    // The panel lies under the modal popup, so it stays off along with the screen even though it
    // is not modal itself.
    EXPECT_FALSE(panel->isTouchInputEnabled());
    EXPECT_FALSE(screen->isTouchInputEnabled());
    EXPECT_FALSE(screen->isKeyInputEnabled());
    EXPECT_EQ(screen->getLayerList().size(), 2u);
}

TEST_F(KvLayerTest, LayerRemovedBehindTheStacksBackLeavesNoEntry) {
    auto* popup = ProbeLayer::create();
    screen->addLayer(popup, true, 0);
    screen->removeLayerLater(popup);
    // Detaches the popup from its parent without telling the stack, while its deferred removal is
    // still queued.
    popup->removeFromParent();
    step(1, 0); // too short for the removal step; the pool frees the popup
    EXPECT_TRUE(screen->getLayerList().empty());
    step(); // the queued removal finds nothing to touch
    // The screen gets its input back although the popup never went through removeLayer().
    EXPECT_TRUE(screen->isTouchInputEnabled());
    EXPECT_FALSE(screen->removeLayer(popup));
}

} // namespace
