// Every node the play screen shows, built once when the screen is made. Later steps only change
// texts, frames, positions and visibility of these members.
#include "play/PauseLayer.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

using namespace engine;
using namespace playnodes;

// Builds the node tree of the play screen, with coordinates laid out around a centre of 360, 640.
// The layers come first, then the common background and top base, because the displays of the
// modes hang on m_topBase and the warning on m_bg. The result builders fill the layers made here.
// Several members, such as the hint, menu and retry buttons, are set by more than one builder, so
// each points to the node built last.
void PlayScene::buildLayers() {
    m_bgLayer = Layer::create();
    m_boardLayer = Layer::create();
    m_overBoardLayer = Layer::create();
    m_effectLayer = Layer::create();
    m_loadingLayer = Layer::create();
    m_resultLayer = Layer::create();

    // The dim goes in before the sub-layers so that it lies behind them. Its strength is not
    // fixed: showArcadeLevelClear lowers it to 32.
    m_effectDim = dim(m_effectLayer, 196);
    m_bannerLayer = Layer::create();
    m_turnChangeLayer = Layer::create();
    m_matchIntroLayer = Layer::create();
    m_effectLayer->addChild(m_bannerLayer);
    m_effectLayer->addChild(m_turnChangeLayer);
    m_effectLayer->addChild(m_matchIntroLayer);

    m_resultDim = dim(m_resultLayer, 196);
    // The result of each mode has its own layer under one parent, so hiding m_resultLayer, as the
    // arcade level change does, hides them all along with the dim.
    m_stageResultLayer = Layer::create();
    m_arcadeResultLayer = Layer::create();
    m_p2pResultLayer = Layer::create();
    m_onlineResultLayer = Layer::create();
    m_resultLayer->addChild(m_stageResultLayer);
    m_resultLayer->addChild(m_arcadeResultLayer);
    m_resultLayer->addChild(m_p2pResultLayer);
    m_resultLayer->addChild(m_onlineResultLayer);

    // Added from back to front: results cover the waiting overlay, which covers effects and the
    // board. Changing the order changes what hides what.
    addChild(m_bgLayer);
    addChild(m_boardLayer);
    addChild(m_overBoardLayer);
    addChild(m_effectLayer);
    addChild(m_loadingLayer);
    addChild(m_resultLayer);
    m_bgLayer->setName("bgLayer");
    m_boardLayer->setName("boardLayer");
    m_effectLayer->setName("effectLayer");
    m_loadingLayer->setName("loadingLayer");
    m_resultLayer->setName("resultLayer");
}

void PlayScene::buildCommon() {
    m_bg = sprite("game/bg.webp", m_bgLayer, 360, 640);
    m_bg->setOpacity(255);
    m_topBase = sprite("game/topbase_rock.webp", m_bgLayer, 360, 940);
    // Anchored at the bottom centre, so 940 is the lower edge of the rock. Nodes added to it use
    // coordinates counted from its own lower left corner, not from the screen's.
    m_topBase->setAnchorPoint(Vec2(0.5f, 0));
    const Size top = m_topBase->getContentSize();
    m_topForest = sprite("game/top_forest.webp", m_topBase, top.width / 2, top.height);
    // The top anchor lines up the forest's upper edge with that of the rock, whatever the two
    // picture heights are.
    m_topForest->setAnchorPoint(Vec2(0.5f, 1));

    m_pauseBtn = TouchSprite::create("game/pause.webp", nullptr, nullptr, this, &PlayScene::OnClick_Pause);
    m_pauseBtn->setSelectedImageAutoCreate();
    m_pauseBtn->setPosition(656, 165);
    m_pauseBtn->setName("pauseBtn");
    m_topBase->addChild(m_pauseBtn);
    // The button still exists online, so code that uses the member needs no special case; it is
    // only hidden.
    if (m_gamemode == MODE_ONLINE) m_pauseBtn->setVisible(false);
}

namespace {
// Shared by the stage and arcade displays, which both keep the result in m_hintBtn. Its enabled
// state is set later by player_data_refresh from the solver's m_hintReady.
TouchSprite* hintButton(PlayScene* scene, Node* parent) {
    TouchSprite* b = TouchSprite::create("game/item_1.webp", "game/item_2.webp", "game/item_0.webp", scene,
                                         &PlayScene::OnClick_Hint);
    b->setPosition(50, 165);
    b->setName("hintBtn");
    parent->addChild(b);
    return b;
}
} // namespace

void PlayScene::buildStageHud() {
    m_stageBar = sprite("game/stage_bar.webp", m_topBase, 360, 160);
    // In the middle of the bar's number well (x 218 to 364), so "500" keeps off the STAGE tag.
    m_stageNumLabel = bmLabel("fonts/num8.fnt", "1", m_stageBar, 291, 55);
    m_scoreBg = sprite("game/stage_score_bg.webp", m_topBase, 117, 78);
    m_scoreIcon = sprite("ani/ani_stage_0.webp", m_scoreBg, 38, 24);
    // player_CardOpenAni grows the icon to 1.0 and returns it to this same 0.7, so the two values
    // must be changed together.
    m_scoreIcon->setScale(0.7f);
    // The anchor is the right edge, so a longer number grows to the left and its last digit stays
    // in place.
    m_scoreLabel = bmLabel("fonts/num5.fnt", "0", m_scoreBg, 142, 22, Vec2(1, 0.5f));
    m_bestBg = sprite("game/stage_best_bg.webp", m_topBase, 611, 78);
    // Without save data the best score starts as 0, the same fallback player_data_refresh uses.
    const int64_t best = saveData() ? saveData()->getSingleStageScore(m_gamemode, m_levelIdx, m_stageIdx) : 0;
    m_bestLabel = bmLabel("fonts/num5.fnt", format("%lld", static_cast<long long>(best)).c_str(), m_bestBg,
                          142, 22, Vec2(1, 0.5f));
    // This node stays the parent of the star icons and of the fading copy from showLostStar, which
    // takes an icon's position as it is and so needs the same parent.
    m_starBg = sprite("game/stage_star_bg.webp", m_topBase, 360, 80);
    m_starBg->setOpacity(0);
    const float starX[3] = {55, 115, 175};
    for (int i = 0; i < 3; ++i) {
        // The order of the pictures matters: tile 1 is star_0, the one showLostStar also draws,
        // and checkTimer reads tile 1 as a star still held. All three start that way.
        m_starIcons[i] = tiled({"game/star_1.webp", "game/star_0.webp"}, m_starBg, starX[i], 43);
        m_starIcons[i]->setTileIndex(1);
    }
    m_hintBtn = hintButton(this, m_topBase);
}

void PlayScene::buildArcadeHud() {
    m_arcadeBar = sprite("game/arcadebar.webp", m_topBase, 360, 160);
    // Centred in the bar's number well (x 204 to 404), each on its word's row.
    m_scoreLabel = bmLabel("fonts/num9.fnt", "0", m_arcadeBar, 304, 71);
    m_stageNumLabel = bmLabel("fonts/num9.fnt", "1", m_arcadeBar, 304, 41);
    m_stageNumLabel->setScale(0.81f);
    // No picture: the level-clear movement of the banner shows nothing.
    m_bannerSprite = Sprite::create();
    // The node is needed even without a picture: it carries the timed sequence that ends in
    // ArcadeMidClearProcEnd.
    m_bannerSprite->setPosition(360, 470);
    m_bannerSprite->setVisible(false);
    m_bannerLayer->addChild(m_bannerSprite);
    m_timeGauge = sprite("game/timeguage1.webp", m_topBase, 360, 95);
    m_timeGaugeFill = sprite("game/timeguage0.webp", m_timeGauge, 18, 21);
    // The left edge is the fixed point, so when checkTimer narrows the texture rectangle the bar
    // shortens from the right.
    m_timeGaugeFill->setAnchorPoint(Vec2(0, 0.5f));
    m_timeIcon = sprite("game/time.webp", m_timeGauge, 5, 35);
    // The seconds left in figures at the gauge's right end, where the bar alone said too little.
    m_timeLeftLabel =
        bmLabel("fonts/num6.fnt", "60", m_timeGauge, 18 + kTimeGaugeWidth - 8, 21, Vec2(1, 0.5f));
    if (m_timeLeftLabel) m_timeLeftLabel->setScale(0.6f);
    buildWarningSprite();
    m_hintBtn = hintButton(this, m_topBase);
}

void PlayScene::buildWarningSprite() {
    // The low-time warning across the bottom, blinking while it shows (arcade and online alike).
    m_warningSprite = sprite("game/warning.webp", m_bg, 360, 0);
    if (!m_warningSprite) return;
    // The bottom anchor with y 0 sets the warning on the lower edge of the background.
    m_warningSprite->setAnchorPoint(Vec2(0.5f, 0));
    m_warningSprite->setVisible(false);
    // The blink is started once and repeats forever, so checkTimer only has to switch visibility.
    // One round takes 0.3 + 0.1 + 1.0 = 1.4 s.
    pingPong(m_warningSprite, FadeTo::create(0.3f, 255), 0.1f, FadeTo::create(1.0f, 0));
}

namespace {
// The bobbing of the active panels and sparks: to `a`, a short wait, to `b`, forever.
// With less motion asked for they stand still.
void bob(Node* node, float x, float ya, float ta, float yb, float tb) {
    // Leaving here keeps the node at the position it was built with, so that position must look
    // right by itself.
    if (AppManager::getReducedMotion()) return;
    pingPong(node, MoveTo::create(ta, Vec2(x, ya)), 0.01f, MoveTo::create(tb, Vec2(x, yb)));
}
} // namespace

void PlayScene::buildTwoPlayerHud() {
    // The row of the two seats sits a little left of centre, clear of the pause button in the
    // top right corner.
    auto x = [](float designX) { return designX + kTwoPlayerRowShift; };
    // x() shifts only what hangs on m_topBase. Labels inside the panels move with their parents,
    // and the turn-change picture is on another layer, so neither may be shifted again.
    sprite("game/vs.webp", m_topBase, x(360), 120);
    m_turnChangeSprite =
        tiled({"game/turnchange_0.webp", "game/turnchange_1.webp"}, m_turnChangeLayer, 360, 640);
    m_turnChangeSprite->setVisible(false);

    m_p1Deco = sprite("ani/ani_twoplay_3.webp", m_topBase, x(185), 115);
    m_p1Panel = sprite("game/twoplay_1p.webp", m_topBase, x(200), 127);
    m_p1ActivePanel = sprite("ani/ani_twoplay_2.webp", m_topBase, x(200), 140);
    // The panel is built at 140 and swings 3 up and 3 down. Each bob of this row takes 0.91 s a
    // round, here 0.45 + 0.01 + 0.45 and for the sparks 0.55 + 0.01 + 0.35 or 0.25 + 0.01 + 0.65,
    // so panels and sparks keep in step.
    bob(m_p1ActivePanel, x(200), 143, 0.45f, 137, 0.45f);
    m_p1Spark1 = sprite("ani/ani_twoplay_0.webp", m_topBase, x(85), 111);
    bob(m_p1Spark1, x(85), 109, 0.55f, 113, 0.35f);
    m_p1Spark2 = sprite("ani/ani_twoplay_1.webp", m_topBase, x(92), 131);
    bob(m_p1Spark2, x(92), 134, 0.25f, 128, 0.65f);
    // Each seat has one score label on the normal panel and one on the active panel. Both have to
    // be kept up to date, or the number would jump when the panels swap. The left anchor lets the
    // text grow to the right.
    m_p1ScoreLabel = bmLabel("fonts/num6.fnt", "0.", m_p1Panel, 105, 42, Vec2(0, 0.5f));
    m_p1ActiveScoreLabel = bmLabel("fonts/num7.fnt", "0.", m_p1ActivePanel, 115, 48, Vec2(0, 0.5f));

    // The second seat mirrors the first around 360 before the shift: 185 and 535, 200 and 520 each
    // add up to 720. A change to one side usually needs its counterpart here.
    m_p2Deco = sprite("ani/ani_twoplay_5.webp", m_topBase, x(535), 115);
    m_p2Panel = sprite("game/twoplay_2p.webp", m_topBase, x(520), 127);
    m_p2ActivePanel = sprite("ani/ani_twoplay_4.webp", m_topBase, x(520), 140);
    bob(m_p2ActivePanel, x(520), 143, 0.45f, 137, 0.45f);
    m_p2Spark1 = sprite("ani/ani_twoplay_0.webp", m_topBase, x(625), 111);
    bob(m_p2Spark1, x(625), 109, 0.55f, 113, 0.35f);
    m_p2Spark2 = sprite("ani/ani_twoplay_1.webp", m_topBase, x(628), 131);
    bob(m_p2Spark2, x(628), 134, 0.25f, 128, 0.65f);
    m_p2ScoreLabel = bmLabel("fonts/num6.fnt", "0.", m_p2Panel, 100, 42, Vec2(0, 0.5f));
    m_p2ActiveScoreLabel = bmLabel("fonts/num7.fnt", "0.", m_p2ActivePanel, 110, 50, Vec2(0, 0.5f));
}

void PlayScene::buildWaitingOverlay() {
    m_loadingDim = dim(m_loadingLayer, 32);
    m_loadingSprite = sprite("game/loading.webp", m_loadingLayer, 360, 790);
    m_loadingSprite->setOpacity(196);
    // One full turn a second, for as long as the node lives; with less motion the picture stands
    // still.
    if (!AppManager::getReducedMotion())
        m_loadingSprite->runAction(RepeatForever::create(RotateBy::create(1.0f, -360)));
}

namespace {
// Sets the caller's two pointers to a pair of pictures on the same spot that fade against each
// other: while one rises to 255 the other sinks to 64. Equal times of 0.6 + 0.01 + 0.6 s keep them
// opposed, so change both together.
void glows(Sprite*& glow1, Sprite*& glow2, Node* panel, float x, float y) {
    glow1 = sprite("ani/ani_result2_0.webp", panel, x, y);
    glow1->setOpacity(255);
    pingPong(glow1, FadeTo::create(0.6f, 255), 0.01f, FadeTo::create(0.6f, 64));
    glow2 = sprite("ani/ani_result2_1.webp", panel, x, y);
    glow2->setOpacity(255);
    pingPong(glow2, FadeTo::create(0.6f, 64), 0.01f, FadeTo::create(0.6f, 255));
}

// The picture number selects a normal and a pressed file: 3 gives result_btn_3 and
// result_btn_push_3. The parent decides the coordinates, so buttons placed on a result layer use
// screen positions while the texts use those of the panel.
TouchSprite* resultButton(PlayScene* scene, int picture, Node* parent, float x, float y,
                          bool (PlayScene::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool),
                          const char* name) {
    const std::string normal = format("game/result_btn_%d.webp", picture);
    const std::string pressed = format("game/result_btn_push_%d.webp", picture);
    // The names are kept in local strings because c_str() is valid only as long as its string
    // lives, which here covers the call.
    TouchSprite* b = TouchSprite::create(normal.c_str(), pressed.c_str(), nullptr, scene, click);
    b->setPosition(x, y);
    b->setName(name);
    parent->addChild(b);
    return b;
}
} // namespace

void PlayScene::buildStageResult() {
    m_stageResultPanel = sprite("game/result_bg_3.webp", m_stageResultLayer, 360, 608);
    Node* panel = m_stageResultPanel;
    glows(m_resultGlow1, m_resultGlow2, panel, 300, 747);
    m_resultStageLabel = bmLabel("fonts/num8.fnt", "0", panel, 388, 717);
    m_resultScoreLabel = bmLabel("fonts/num2.fnt", "0", panel, 302, 450);
    m_resultBestLabel = bmLabel("fonts/num4.fnt", "0", panel, 302, 318);
    m_resultStar3Label = bmLabel("fonts/num4.fnt", "0", panel, 445, 240);
    m_resultStar2Label = bmLabel("fonts/num4.fnt", "0", panel, 445, 203);
    const float starX[3] = {180, 293, 403};
    for (int i = 0; i < 3; ++i) {
        m_resultStars[i] = sprite("game/star_0.webp", panel, starX[i], 610);
        m_resultStars[i]->setScale(1.75f);
    }
    m_resultMenuBtn = resultButton(this, 0, m_stageResultLayer, 160, 156,
                                   &PlayScene::OnClick_playerresult_menu, "resultMenuBtn");
    m_resultNextBtn = resultButton(this, 2, m_stageResultLayer, 560, 156,
                                   &PlayScene::OnClick_playerresult_next, "resultNextBtn");
    // Only the next button pulses, between 1.0 and 1.05, which sets it apart from menu and retry.
    if (!AppManager::getReducedMotion())
        pingPong(m_resultNextBtn, ScaleTo::create(0.35f, 1.05f), 0.01f, ScaleTo::create(0.35f, 1.0f));
    m_resultRetryBtn = resultButton(this, 1, m_stageResultLayer, 360, 156,
                                    &PlayScene::OnClick_playerresult_retry, "resultRetryBtn");
}

void PlayScene::buildArcadeResult() {
    m_arcadeResultPanel = sprite("game/result_bg_4.webp", m_arcadeResultLayer, 360, 621);
    // These are the same two glow members the stage result fills. Building both results in one
    // scene would leave the members on the later pair only.
    glows(m_resultGlow1, m_resultGlow2, m_arcadeResultPanel, 300, 437);
    m_arcadeResultScoreLabel = bmLabel("fonts/num2.fnt", "0", m_arcadeResultPanel, 300, 290);
    m_arcadeResultBestLabel = bmLabel("fonts/num4.fnt", "0", m_arcadeResultPanel, 300, 150);
    // The label's text comes from the app manager, so without one the label is not made; code that
    // shows it has to test for null.
    if (AppManager* app = AppManager::sharedAppManager())
        m_arcadeNewBestLabel =
            Label::createWithSystemFont(app->getstringDataStr("arc_newbest"), "Noto Sans Black", 36);
    if (m_arcadeNewBestLabel) {
        m_arcadeNewBestLabel->setTextColor(Color4B(230, 70, 40, 255));
        // A sticker on the corner of the score box, clear of the "best" heading.
        m_arcadeNewBestLabel->setPosition(470, 345);
        m_arcadeNewBestLabel->setRotation(12);
        m_arcadeNewBestLabel->setVisible(false);
        // The order value 2 keeps the sticker above the panel's other children, which are added
        // without one.
        m_arcadeResultPanel->addChild(m_arcadeNewBestLabel, 2);
    }
    m_resultMenuBtn = resultButton(this, 0, m_arcadeResultLayer, 195, 279,
                                   &PlayScene::OnClick_playerresult_menu, "resultMenuBtn");
    m_resultRetryBtn = resultButton(this, 3, m_arcadeResultLayer, 530, 279,
                                    &PlayScene::OnClick_playerresult_retry, "resultRetryBtn");
}

void PlayScene::buildTwoPlayerResult() {
    // The turning picture is added before the panel and so stays behind it. A turn takes 2.5 s.
    m_p2pResultSpin = sprite("ani/ani_result.webp", m_p2pResultLayer, 357, 733);
    m_p2pResultSpin->setOpacity(255);
    if (!AppManager::getReducedMotion())
        m_p2pResultSpin->runAction(RepeatForever::create(RotateBy::create(2.5f, 360)));
    m_p2pResultPanel = sprite("game/result_win_bg.webp", m_p2pResultLayer, 360, 621);
    Node* panel = m_p2pResultPanel;
    glows(m_vsResultGlow1, m_vsResultGlow2, panel, 300, 507);
    // Tile 0 shows the first player as winner and tile 1 the second, so the index is the winner's
    // seat counted from 0.
    m_p2pWinnerPic = tiled({"game/result_1pwin.webp", "game/result_2pwin.webp"}, panel, 300, 425);
    m_p1ResultBox = tiled({"game/result_bg_1.webp", "game/result_bg_2.webp"}, panel, 180, 250);
    m_p1ResultTag = tiled({"game/result_1p_0.webp", "game/result_1p_1.webp"}, m_p1ResultBox, 111, 160);
    // The A and B labels sit on the same spot in different fonts, so only one of each pair should
    // be visible at a time, or the numbers overlap.
    m_p1ResultScoreA = bmLabel("fonts/num3.fnt", "0", m_p1ResultBox, 111, 105);
    m_p1ResultScoreB = bmLabel("fonts/num2.fnt", "0", m_p1ResultBox, 111, 105);
    m_p2ResultBox = tiled({"game/result_bg_1.webp", "game/result_bg_2.webp"}, panel, 420, 250);
    m_p2ResultTag = tiled({"game/result_2p_0.webp", "game/result_2p_1.webp"}, m_p2ResultBox, 111, 160);
    m_p2ResultScoreA = bmLabel("fonts/num3.fnt", "0", m_p2ResultBox, 111, 105);
    m_p2ResultScoreB = bmLabel("fonts/num2.fnt", "0", m_p2ResultBox, 111, 105);
    m_p2pResultIcon = sprite("game/result_icon.webp", panel, 89, 291);
    m_resultMenuBtn = resultButton(this, 0, m_p2pResultLayer, 195, 279, &PlayScene::OnClick_playerresult_menu,
                                   "resultMenuBtn");
    m_resultRetryBtn = resultButton(this, 1, m_p2pResultLayer, 530, 279,
                                    &PlayScene::OnClick_playerresult_retry, "resultRetryBtn");
}

void PlayScene::buildPauseLayer() {
    m_pauseLayer = PauseLayer::create();
    if (!m_pauseLayer) return;
    // The layer is not added to the scene here, so without this retain nothing would hold it once
    // the automatic release runs. The retain needs a matching release when the scene is done with
    // it.
    m_pauseLayer->retain();
    // A plain link back to the scene, so the layer must not use it after the scene is gone.
    m_pauseLayer->m_playScene = this;
}
