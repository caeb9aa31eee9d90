#include "ui/KeyFocus.h"

#include "UiAssets.h"
#include "engine/app/Director.h"
#include "engine/render/ScrollView.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "ui/KvLayer.h"
#include "ui/TouchSprite.h"

#include <map>
#include <string>
#include <vector>

namespace {

using engine::KeyCode;
using engine::Node;
using engine::Vec2;

// Logs every click phase per button tag: "B1" began inside, "E1" ended inside.
class ClickLog : public engine::Ref {
public:
    bool onClick(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID phase, int tag, bool inside) {
        // Indexed by the phase value itself, so the letters must stay in the order of the enum's
        // values.
        static const char letters[] = {'B', 'M', 'E'};
        // The entry appears with the first call for a tag, so an empty map proves that no button
        // was called at all.
        calls[tag] += std::string(1, letters[phase]) + (inside ? "1" : "0");
        return true;
    }
    std::map<int, std::string> calls;
};

class KeyFocusTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        useUiAssets();
        screen = KvLayer::create();
        runScene()->addChild(screen);
        focus = KeyFocus::create();
        engine::Director::getInstance()->setOverlayNode(focus);
    }
    TouchSprite* addButton(KvLayer* layer, int tag, float x, float y) {
        TouchSprite* b = TouchSprite::create("common/close.webp", nullptr, nullptr, &log, &ClickLog::onClick);
        b->setPosition(x, y);
        b->setTag(tag);
        layer->addChild(b);
        return b;
    }
    // -1 stands for no focused node, so buttons need other tags.
    int focusedTag() const { return focus->focused() ? focus->focused()->getTag() : -1; }
    std::vector<int> order() const {
        std::vector<int> tags;
        for (Node* n : KeyFocus::collectTargets(engine::Director::getInstance()->getRunningScene()))
            tags.push_back(n->getTag());
        return tags;
    }

    KvLayer* screen = nullptr;
    KeyFocus* focus = nullptr;
    ClickLog log;
};

} // namespace

TEST_F(KeyFocusTest, OrderFollowsRowsFromTheTopLeftAndArrowsMoveTheFrame) {
    // A 3 x 2 grid added out of order (tag = place in reading order), plus a lone button below
    // the grid's middle and two that can never be focused.
    const struct {
        int tag;
        float x, y;
    } grid[] = {{5, 360, 700}, {1, 200, 1000}, {6, 520, 700}, {3, 520, 1000}, {2, 360, 1004}, {4, 200, 696}};
    for (const auto& g : grid)
        addButton(screen, g.tag, g.x, g.y);
    addButton(screen, 7, 370, 300);
    addButton(screen, 90, 600, 1200)->setEnabled(false);
    addButton(screen, 91, 100, 1200)->setVisible(false);
    // Tag 2 lies 4 above its neighbours and tag 4 lies 4 below, yet both count as part of their
    // row and are ordered by x. A plain sort by height would put 2 before 1. The disabled 90 and
    // the hidden 91 are left out.
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    // The first key only shows the frame, on the first target.
    EXPECT_FALSE(focus->isFrameShown());
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focusedTag(), 1);
    EXPECT_TRUE(focus->isFrameShown());
    EXPECT_TRUE(focus->frameBox().containsPoint(Vec2(200, 1000)));

    // Up and down pick by position: 5 leads down to 7, and 7 stays put as nothing lies below it.
    // Left and right follow reading order past the end of a row: right from 6 gives 7, right from
    // 7 wraps to 1, and left from 1 wraps back to 7.
    const struct {
        KeyCode key;
        int expected;
    } steps[] = {
        {KeyCode::RIGHT_ARROW, 2}, {KeyCode::DOWN_ARROW, 5},  {KeyCode::DOWN_ARROW, 7},
        {KeyCode::DOWN_ARROW, 7},  {KeyCode::UP_ARROW, 5},    {KeyCode::RIGHT_ARROW, 6},
        {KeyCode::RIGHT_ARROW, 7}, {KeyCode::RIGHT_ARROW, 1}, {KeyCode::LEFT_ARROW, 7},
        {KeyCode::UP_ARROW, 5},    {KeyCode::LEFT_ARROW, 4},  {KeyCode::UP_ARROW, 1},
    };
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(focusedTag(), s.expected);
    }
    EXPECT_TRUE(log.calls.empty()) << "moving the focus presses nothing";
}

TEST_F(KeyFocusTest, EnterAndSpacePressTheFramedButtonWithAWholeClickAndAMouseTouchHidesTheFrame) {
    addButton(screen, 1, 200, 900);
    addButton(screen, 2, 500, 900);
    key(KeyCode::ENTER); // shows the frame only
    EXPECT_TRUE(log.calls.empty());
    key(KeyCode::ENTER);
    // One key gives both the began and the ended phase, inside the button, with no moved phase
    // between them.
    EXPECT_EQ(log.calls[1], "B1E1");
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::SPACE);
    EXPECT_EQ(log.calls[2], "B1E1");
    // The second press must not reach the button that the frame has left.
    EXPECT_EQ(log.calls[1], "B1E1");

    // Enter held: the press begins on the key and ends when it is let go, like a finger.
    engine::Director::getInstance()->keyPressed(KeyCode::ENTER);
    EXPECT_EQ(log.calls[2], "B1E1B1");
    engine::Director::getInstance()->keyReleased(KeyCode::ENTER);
    EXPECT_EQ(log.calls[2], "B1E1B1E1");

    // The point is clear of both buttons, so the tap hides the frame without adding to the log.
    tap(50, 50);
    step();
    EXPECT_FALSE(focus->isFrameShown());
    key(KeyCode::ENTER); // shows it again, pressing nothing
    EXPECT_EQ(log.calls[2], "B1E1B1E1");
    EXPECT_TRUE(focus->isFrameShown());
}

TEST_F(KeyFocusTest, AModalLayerTakesTheFocusAndClosingItGivesTheFocusBack) {
    addButton(screen, 1, 200, 900);
    addButton(screen, 2, 500, 900);
    // The first key shows the frame on 1 and the second moves it to 2.
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::RIGHT_ARROW);
    ASSERT_EQ(focusedTag(), 2);

    KvLayer* popup = KvLayer::create();
    screen->addLayer(popup, true, 10);
    addButton(popup, 11, 250, 600);
    addButton(popup, 12, 450, 600);
    EXPECT_EQ(order(), (std::vector<int>{11, 12}));
    step();
    // Holds whether the frame is hidden or already on a popup button; it fails just when it is
    // still shown on 2.
    EXPECT_FALSE(focus->isFrameShown() && focusedTag() == 2) << "the frame left the covered button";
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::RIGHT_ARROW);
    // Which of the two it is depends on whether the first key had to show the frame or could
    // already move it, so both are accepted.
    EXPECT_TRUE(focusedTag() == 11 || focusedTag() == 12);
    key(KeyCode::ENTER);
    // Looked up by tag because the map now holds the popup button's own click.
    EXPECT_TRUE(log.calls[1].empty() && log.calls[2].empty());

    screen->removeLayer(popup);
    step();
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    // The focus returns to the button it had before the popup, with the frame shown and no key
    // pressed.
    EXPECT_EQ(focusedTag(), 2);
    EXPECT_TRUE(focus->isFrameShown());
}

TEST_F(KeyFocusTest, NodesOfASourceCountWhileTheirOwnerTakesTouches) {
    addButton(screen, 1, 360, 1100);
    Node* card = Node::create();
    card->setContentSize(engine::Size(100, 140));
    card->setPosition(300, 500);
    card->setTag(50);
    screen->addChild(card);
    // The card is a plain node, not a button, so it becomes a target through this source,
    // registered under screen as its owner.
    KeyFocus::addSource(screen, [card](std::vector<Node*>& out) { out.push_back(card); });
    EXPECT_EQ(order(), (std::vector<int>{1, 50}));
    card->setVisible(false);
    // The source still hands out the card; a hidden node is dropped while the targets are
    // collected.
    EXPECT_EQ(order(), (std::vector<int>{1}));
    card->setVisible(true);
    screen->setTouchInputEnabled(false);
    // Turning off the owner's touch input removes its own button as well as the card from its
    // source.
    EXPECT_TRUE(order().empty());
    screen->setTouchInputEnabled(true);
    KeyFocus::removeSource(screen);
    EXPECT_EQ(order(), (std::vector<int>{1}));
}

TEST_F(KeyFocusTest, ACardThatTurnsKeepsTheFrameAndOneThatGoesHandsItToTheNearest) {
    // Cards offer their back and face, one shown at a time, as the play screen does.
    addButton(screen, 1, 360, 1200); // the pause button, far from the cards
    std::vector<Node*> backs, faces;
    const Vec2 places[] = {{200, 800}, {400, 800}, {200, 450}, {400, 630}};
    for (int i = 0; i < 4; ++i) {
        for (auto* list : {&backs, &faces}) {
            Node* side = Node::create();
            side->setContentSize(engine::Size(150, 150));
            side->setAnchorPoint(Vec2(0.5f, 0.5f));
            side->setPosition(places[i]);
            side->setTag((list == &backs ? 10 : 20) + i);
            side->setVisible(list == &backs);
            screen->addChild(side);
            list->push_back(side);
        }
    }
    // A burst card's nodes are freed once removed, so the source keeps its own list of live ones.
    bool live[4] = {true, true, true, true};
    KeyFocus::addSource(screen, [&](std::vector<Node*>& out) {
        for (int i = 0; i < 4; ++i)
            if (live[i]) out.insert(out.end(), {backs[i], faces[i]});
    });
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::RIGHT_ARROW); // pause, then the first and the second card
    ASSERT_EQ(focusedTag(), 11);
    backs[1]->setVisible(false); // turned face up
    faces[1]->setVisible(true);
    step();
    EXPECT_EQ(focusedTag(), 21) << "the frame stays on the turned card";
    EXPECT_TRUE(focus->isFrameShown());
    live[1] = false;
    backs[1]->removeFromParent(); // the pair burst
    faces[1]->removeFromParent();
    step();
    EXPECT_EQ(focusedTag(), 13) << "the nearest live card, not the card or button framed earlier";

    // A popup that covers the cards and closes gives the frame back to where it was.
    KvLayer* popup = KvLayer::create();
    screen->addLayer(popup, true, 10);
    addButton(popup, 30, 360, 600);
    step();
    key(KeyCode::ENTER);
    EXPECT_EQ(focusedTag(), 30);
    screen->removeLayer(popup);
    step();
    EXPECT_EQ(focusedTag(), 13);
    KeyFocus::removeSource(screen);
}

TEST_F(KeyFocusTest, APreferredTargetTakesTheFrameOnceItIsOnOffer) {
    addButton(screen, 1, 60, 1100); // a corner button, first in reading order
    TouchSprite* main = addButton(screen, 2, 200, 800);
    addButton(screen, 3, 500, 800);
    KeyFocus::preferFirst(main);
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focusedTag(), 2) << "the first key shows the frame on the preferred target";
    key(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(focusedTag(), 3);

    // Preferred while hidden: taken when it shows, even with the frame elsewhere.
    TouchSprite* later = addButton(screen, 4, 360, 400);
    later->setVisible(false);
    KeyFocus::preferFirst(later);
    step();
    EXPECT_EQ(focusedTag(), 3);
    later->setVisible(true);
    step();
    EXPECT_EQ(focusedTag(), 4);
    key(KeyCode::LEFT_ARROW);
    step();
    EXPECT_EQ(focusedTag(), 3) << "taken once, then the player moves freely";
}

TEST_F(KeyFocusTest, AScrolledListIsEnteredWhereItIsSeenAndScrollsToFollowTheFrame) {
    // A list 300 high showing rows of a 1200-high column (tag = row, 1 at the top), under a
    // button above it.
    addButton(screen, 100, 360, 1150);
    auto* list = engine::ScrollView::create(engine::Size(400, 300));
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setPosition(160, 500);
    list->setInnerContainerSize(engine::Size(400, 1200));
    screen->addChild(list);
    for (int row = 1; row <= 10; ++row) {
        TouchSprite* b = TouchSprite::create("common/close.webp", nullptr, nullptr, &log, &ClickLog::onClick);
        // Rows are 120 apart: row 1 is at 1140 and row 10 at 60. The view is 300 high, so it has
        // room for two and a half rows and the later ones need scrolling.
        b->setPosition(200, 1200 - 120.0f * static_cast<float>(row) + 60);
        b->setTag(row);
        list->addChild(b);
    }
    list->jumpToTop();
    step();
    // Tests the centre of the node's box, so a row cut off at the list's edge still counts while
    // its middle shows.
    const auto inView = [&](Node* n) {
        const engine::Rect box = KeyFocus::worldBox(n);
        return KeyFocus::worldBox(list).containsPoint(Vec2(box.getMidX(), box.getMidY()));
    };
    key(KeyCode::DOWN_ARROW); // shows the frame on the button above
    EXPECT_EQ(focusedTag(), 100);
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focusedTag(), 1) << "the list is entered at the row on show, not at one scrolled away";
    // Checked after each key, as a frame that moved on without scrolling would pass the tag check
    // alone.
    for (int row = 2; row <= 10; ++row) {
        key(KeyCode::DOWN_ARROW);
        EXPECT_EQ(focusedTag(), row);
        EXPECT_TRUE(inView(focus->focused())) << "row " << row << " scrolled into the list";
    }
    key(KeyCode::ENTER);
    EXPECT_EQ(log.calls[10], "B1E1") << "the press lands on the row that was scrolled to";
}
