// The nodes each mode builds: picture parent, position, anchor and first visibility, checked
// against the layout tables; the pause menu's column.
#include "PlayFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "play/PauseLayer.h"
#include "rules/CardSprite.h"
#include "rules/Card_Info.h"
#include "rules/StageSolver.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

#include <functional>

using namespace engine;

namespace {

// One row of a layout table. Node and parent are getters, not pointers, because a table can be
// built before any scene exists. Position is in the parent's space, and the defaults mean centred
// and visible, so a row spells out only what differs.
struct Member {
    const char* name;
    std::function<Node*(PlayScene*)> node;
    std::function<Node*(PlayScene*)> parent;
    float x, y;
    float ax = 0.5f, ay = 0.5f;
    bool visible = true;
};

// Expands to two initialisers, the field's text and its getter, so a single M(...) fills both
// `name` and `node`. P gives the getter alone, for `parent`.
#define M(field) #field, [](PlayScene * s) -> Node* { return s->field; }
#define P(field) [](PlayScene* s) -> Node* { return s->field; }

class PlayLayoutTest : public testsupport::PlayFixture {
protected:
    // A null node ends this function at once and leaves the remaining rows unchecked, but the
    // calling test goes on with its next statement.
    void expectMembers(const std::vector<Member>& members) {
        for (const Member& m : members) {
            SCOPED_TRACE(m.name);
            Node* node = m.node(scene());
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getParent(), m.parent(scene()));
            EXPECT_FLOAT_EQ(node->getPositionX(), m.x);
            EXPECT_FLOAT_EQ(node->getPositionY(), m.y);
            EXPECT_FLOAT_EQ(node->getAnchorPoint().x, m.ax);
            EXPECT_FLOAT_EQ(node->getAnchorPoint().y, m.ay);
            EXPECT_EQ(node->isVisible(), m.visible);
            // A plain sprite with zero width has no picture. Touch sprites are left out of this
            // check.
            if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && !dynamic_cast<TouchSprite*>(node)) {
                EXPECT_GT(sprite->getContentSize().width, 0) << "picture missing";
            }
        }
    }
    void expectHiddenEffects() {
        for (Node* n :
             {static_cast<Node*>(scene()->m_effectLayer), static_cast<Node*>(scene()->m_bannerLayer),
              static_cast<Node*>(scene()->m_turnChangeLayer), static_cast<Node*>(scene()->m_matchIntroLayer),
              static_cast<Node*>(scene()->m_loadingLayer), static_cast<Node*>(scene()->m_resultLayer)})
            EXPECT_FALSE(n->isVisible());
    }
};

// Built at static initialisation, before a core or scene exists; only the getters make that
// possible. m_topBase is anchored at its bottom edge, so 940 is where the strip begins, not its
// middle.
const std::vector<Member> kCommon = {
    {M(m_bg), P(m_bgLayer), 360, 640},
    {M(m_topBase), P(m_bgLayer), 360, 940, 0.5f, 0},
    {M(m_pauseBtn), P(m_topBase), 656, 165},
    {M(m_loadingSprite), P(m_loadingLayer), 360, 790},
};

} // namespace

// The score and best labels are anchored at (1, 0.5): their right edge stays at x 142 and longer
// numbers grow to the left.
TEST_F(PlayLayoutTest, StageModeHudAndResultPanel) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    expectMembers(kCommon);
    expectMembers({
        {M(m_stageBar), P(m_topBase), 360, 160},
        {M(m_stageNumLabel), P(m_stageBar), 291, 55},
        {M(m_scoreBg), P(m_topBase), 117, 78},
        {M(m_scoreIcon), P(m_scoreBg), 38, 24},
        {M(m_scoreLabel), P(m_scoreBg), 142, 22, 1, 0.5f},
        {M(m_bestBg), P(m_topBase), 611, 78},
        {M(m_bestLabel), P(m_bestBg), 142, 22, 1, 0.5f},
        {M(m_starBg), P(m_topBase), 360, 80},
        {M(m_starIcons[0]), P(m_starBg), 55, 43},
        {M(m_starIcons[1]), P(m_starBg), 115, 43},
        {M(m_starIcons[2]), P(m_starBg), 175, 43},
        {M(m_hintBtn), P(m_topBase), 50, 165},
        {M(m_stageResultPanel), P(m_stageResultLayer), 360, 608},
        {M(m_resultGlow1), P(m_stageResultPanel), 300, 747},
        {M(m_resultStageLabel), P(m_stageResultPanel), 388, 717},
        {M(m_resultScoreLabel), P(m_stageResultPanel), 302, 450},
        {M(m_resultBestLabel), P(m_stageResultPanel), 302, 318},
        {M(m_resultStar3Label), P(m_stageResultPanel), 445, 240},
        {M(m_resultStar2Label), P(m_stageResultPanel), 445, 203},
        {M(m_resultStars[0]), P(m_stageResultPanel), 180, 610},
        {M(m_resultStars[2]), P(m_stageResultPanel), 403, 610},
        {M(m_resultMenuBtn), P(m_stageResultLayer), 160, 156},
        {M(m_resultRetryBtn), P(m_stageResultLayer), 360, 156},
        {M(m_resultNextBtn), P(m_stageResultLayer), 560, 156},
    });
    EXPECT_EQ(scene()->m_stageNumLabel->getString(), "1");
    // Fully transparent, yet the table above expects it visible: the visibility flag and the
    // opacity are separate, so both need a check.
    EXPECT_EQ(scene()->m_starBg->getOpacity(), 0);
    for (auto* icon : scene()->m_starIcons)
        EXPECT_EQ(icon->getTileIndex(), 1);
    // The result stars start enlarged, before any result has been shown.
    for (auto* star : scene()->m_resultStars)
        EXPECT_FLOAT_EQ(star->getScale(), 1.75f);
    EXPECT_FLOAT_EQ(scene()->m_scoreIcon->getScale(), 0.7f);
    // Nothing of the other modes exists.
    EXPECT_EQ(scene()->m_timeGauge, nullptr);
    // Modes build only their own nodes, so code shared between modes has to expect null in these
    // members.
    EXPECT_EQ(scene()->m_warningSprite, nullptr);
    EXPECT_EQ(scene()->m_p1Panel, nullptr);
    expectHiddenEffects();
}

// Some members are shared by modes but hang elsewhere: m_scoreLabel sits on m_scoreBg in stage
// mode and on m_arcadeBar here, so its position means nothing without its parent. The gauge fill
// is anchored at its left edge, which keeps that end fixed while its width changes.
TEST_F(PlayLayoutTest, ArcadeModeHudAndResultPanel) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    expectMembers(kCommon);
    expectMembers({
        {M(m_arcadeBar), P(m_topBase), 360, 160},
        {M(m_scoreLabel), P(m_arcadeBar), 304, 71},
        {M(m_stageNumLabel), P(m_arcadeBar), 304, 41},
        {M(m_timeGauge), P(m_topBase), 360, 95},
        {M(m_timeGaugeFill), P(m_timeGauge), 18, 21, 0, 0.5f},
        {M(m_timeIcon), P(m_timeGauge), 5, 35},
        {M(m_warningSprite), P(m_bg), 360, 0, 0.5f, 0, false},
        {M(m_hintBtn), P(m_topBase), 50, 165},
        {M(m_arcadeResultPanel), P(m_arcadeResultLayer), 360, 621},
        {M(m_resultGlow1), P(m_arcadeResultPanel), 300, 437},
        {M(m_arcadeResultScoreLabel), P(m_arcadeResultPanel), 300, 290},
        {M(m_arcadeResultBestLabel), P(m_arcadeResultPanel), 300, 150},
        {M(m_resultMenuBtn), P(m_arcadeResultLayer), 195, 279},
        {M(m_resultRetryBtn), P(m_arcadeResultLayer), 530, 279},
    });
    // The sprite is hidden itself as well as its layer, so showing the layer alone does not bring
    // it up.
    EXPECT_FALSE(scene()->m_bannerSprite->isVisible());
    EXPECT_EQ(scene()->m_bannerSprite->getParent(), scene()->m_bannerLayer);
    EXPECT_FLOAT_EQ(scene()->m_stageNumLabel->getScale(), 0.81f);
    EXPECT_EQ(scene()->m_resultNextBtn, nullptr);
    expectHiddenEffects();
}

// The two seats open in opposite states: seat one shows its deco and hides its plain panel, seat
// two the reverse. The shift applies only to nodes placed directly on m_topBase; labels inside a
// panel move with it and keep their unshifted positions.
TEST_F(PlayLayoutTest, TwoPlayerHudAndResultPanel) {
    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    // The seats' row moved left, clear of the pause button.
    constexpr float kShift = PlayScene::kTwoPlayerRowShift;
    expectMembers(kCommon);
    expectMembers({
        {M(m_turnChangeSprite), P(m_turnChangeLayer), 360, 640, 0.5f, 0.5f, false},
        {M(m_p1Deco), P(m_topBase), 185 + kShift, 115},
        {M(m_p1Panel), P(m_topBase), 200 + kShift, 127, 0.5f, 0.5f, false},
        {M(m_p1ScoreLabel), P(m_p1Panel), 105, 42, 0, 0.5f},
        {M(m_p1ActiveScoreLabel), P(m_p1ActivePanel), 115, 48, 0, 0.5f},
        {M(m_p2Deco), P(m_topBase), 535 + kShift, 115, 0.5f, 0.5f, false},
        {M(m_p2Panel), P(m_topBase), 520 + kShift, 127},
        {M(m_p2ScoreLabel), P(m_p2Panel), 100, 42, 0, 0.5f},
        {M(m_p2ActiveScoreLabel), P(m_p2ActivePanel), 110, 50, 0, 0.5f},
        {M(m_p2pResultSpin), P(m_p2pResultLayer), 357, 733},
        {M(m_p2pResultPanel), P(m_p2pResultLayer), 360, 621},
        {M(m_vsResultGlow1), P(m_p2pResultPanel), 300, 507},
        {M(m_p2pWinnerPic), P(m_p2pResultPanel), 300, 425},
        {M(m_p1ResultBox), P(m_p2pResultPanel), 180, 250},
        {M(m_p1ResultTag), P(m_p1ResultBox), 111, 160},
        {M(m_p1ResultScoreA), P(m_p1ResultBox), 111, 105},
        {M(m_p2ResultBox), P(m_p2pResultPanel), 420, 250},
        {M(m_p2ResultScoreB), P(m_p2ResultBox), 111, 105},
        {M(m_p2pResultIcon), P(m_p2pResultPanel), 89, 291},
        {M(m_resultMenuBtn), P(m_p2pResultLayer), 195, 279},
        {M(m_resultRetryBtn), P(m_p2pResultLayer), 530, 279},
    });
    // The active panels bob from their table position, so only their parents are fixed.
    EXPECT_EQ(scene()->m_p1ActivePanel->getParent(), scene()->m_topBase);
    EXPECT_EQ(scene()->m_hintBtn, nullptr);
    EXPECT_EQ(scene()->m_p1ScoreLabel->getString(), "0");
    expectHiddenEffects();
}

TEST_F(PlayLayoutTest, PauseMenuColumnHasNoGapInEveryMode) {
    struct Case {
        int mode;
        std::vector<std::pair<const char*, float>> centres; // button, screen y
        bool stageSelectShown;
    };
    // Buttons are 100 apart and the column is centred on y 640. Five buttons run from 840 to 440;
    // without stage select, four run from 790 to 490, so the rest close up and move by 50 instead
    // of leaving a hole.
    const Case cases[] = {
        {PlayScene::MODE_STAGE,
         {{"soundBtn", 840},
          {"menuBtn", 740},
          {"stageSelectBtn", 640},
          {"retryBtn", 540},
          {"continueBtn", 440}},
         true},
        {PlayScene::MODE_ARCADE,
         {{"soundBtn", 790}, {"menuBtn", 690}, {"retryBtn", 590}, {"continueBtn", 490}},
         false},
        {PlayScene::MODE_TWO_PLAYERS,
         {{"soundBtn", 790}, {"menuBtn", 690}, {"retryBtn", 590}, {"continueBtn", 490}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_NE(open(c.mode), nullptr);
        PauseLayer* pause = scene()->m_pauseLayer;
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->m_playScene, scene());
        EXPECT_EQ(pause->getParent(), nullptr) << "stacked only while paused";
        EXPECT_EQ(pause->m_stageSelectBtn->isVisible(), c.stageSelectShown);
        // A button may be a direct child of the pause layer or sit one level deeper; the first
        // match wins.
        for (auto [name, y] : c.centres) {
            Node* b = pause->getChildByName(name);
            for (Node* child : pause->getChildren())
                if (!b) b = child->getChildByName(name);
            ASSERT_NE(b, nullptr) << name;
            // The middle of the content box is taken in the button's own space, so the result does
            // not depend on its anchor.
            const Vec2 centre =
                b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
            EXPECT_NEAR(centre.x, 360, 0.5f) << name;
            EXPECT_NEAR(centre.y, y, 0.5f) << name;
        }
        // Each mode gets a fresh core. The pair stays balanced: the framework's own TearDown
        // matches the last SetUp here, also when an assertion leaves the loop early.
        TearDown();
        SetUp();
    }
}

namespace {
// A touch where the layout says card i shows on screen (its board place scaled and lifted by
// the board's fit) is claimed by card i alone, near its corners as at its centre.
void expectTouchesLandOnTheirCards(PlayScene* scene) {
    StageSolver* solver = scene->m_solver;
    const Board_Coord& coord = solver->coord();
    const BoardFit fit = coord.screenFit();
    // Without scaling, board and screen places could coincide and the checks below would prove
    // little about the conversion.
    EXPECT_LT(fit.scale, 1.0f) << "this board needs the fit";
    for (const auto& card : solver->cards()) {
        const CardPlace place = coord.cardPlace(card->m_index);
        // Offsets are fractions of the card size from its centre. The edge is at 0.5, so 0.45 lies
        // inside it by 5% of the width or height.
        for (const Vec2 d : {Vec2(0, 0), Vec2(0.45f, 0.45f), Vec2(-0.45f, -0.45f), Vec2(0.45f, -0.45f)}) {
            // Board place to screen: add the offset within the card, scale, then shift. For
            // instance, with scale 0.8, shift 72, a card at x 300 and 100 wide, d.x 0.45 gives 72
            // + 0.8 * 345 = 348.
            const Vec2 at(fit.offsetX + fit.scale * (place.x + d.x * coord.m_cardWidth),
                          fit.offsetY + fit.scale * (place.y + d.y * coord.m_cardHeight));
            RefPtr<Touch> touch(Touch::create(0, at));
            int claimed = 0;
            const Card_Info* who = nullptr;
            // All cards are asked, without stopping at the first claim, so overlapping touch areas
            // count 2 and a gap counts 0. `who` keeps the last claimant, which is the sole one
            // once the count is known to be 1.
            for (const auto& other : solver->cards())
                if (other->back()->containsTouch(touch.get())) ++claimed, who = other.get();
            ASSERT_EQ(claimed, 1) << "card " << card->m_index << " at " << at.x << ", " << at.y;
            EXPECT_EQ(who, card.get()) << "card " << card->m_index;
        }
    }
}
} // namespace

TEST_F(PlayLayoutTest, TouchesLandOnTheCardTheyShowOnAFittedBoard) {
    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    // Cards take touches only after the preview has turned them back.
    ASSERT_TRUE(waitForPlay());
    expectTouchesLandOnTheirCards(scene());
    // And a real tap through the input goes to the card shown there.
    Card_Info* card = scene()->m_solver->cards().back().get();
    const Board_Coord& coord = scene()->m_solver->coord();
    const BoardFit fit = coord.screenFit();
    const CardPlace place = coord.cardPlace(card->m_index);
    // The card's centre, converted as in the helper but sent through the input instead of asking
    // each card directly.
    tap(fit.offsetX + fit.scale * place.x, fit.offsetY + fit.scale * place.y);
    advance(0.05f);
    // The solver keeps the first choice as row and column, not as a card, so these are compared
    // with the tapped card's. They mean something only while m_sel1Set is true, hence the
    // assertion first.
    ASSERT_TRUE(scene()->m_solver->m_sel1Set);
    EXPECT_EQ(scene()->m_solver->m_sel1Row, card->m_row);
    EXPECT_EQ(scene()->m_solver->m_sel1Col, card->m_col);
}

TEST_F(PlayLayoutTest, TouchesLandOnTheCardTheyShowOnTheLargestBoard) {
    // Stage indices start at 0 (index 0 is labelled "1"), so 499 is the five hundredth stage.
    ASSERT_NE(open(PlayScene::MODE_STAGE, 499), nullptr);
    ASSERT_TRUE(waitForPlay());
    expectTouchesLandOnTheirCards(scene());
}
