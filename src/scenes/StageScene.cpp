/*
 * Shows the stages of one level as a winding path of tiles in a scrolling list, and opens the play
 * screen or returns to the title. init builds the list through addScrollLayer and addStage, which
 * create plain tiles first. Numbers, stars and chapter medals are added afterwards by decorate: at
 * once for the rows in sight, and in small portions by decorationTimer for the others. Locks,
 * stars and the scroll position come from the save data. Touch input doubles as the exit latch:
 * the first way out turns it off, and the other ways out then do nothing.
 */
#include "scenes/StageScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "host/HostOps.h"
#include "scenes/PlayLink.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"
#include "util/kvutils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {
// Null when there is no app manager, so callers check it; without a save the stages count as
// locked and the totals as 0.
SaveData* save() {
    AppManager* core = AppManager::sharedAppManager();
    return core ? core->m_saveData : nullptr;
}

// A button's pressed look: the same picture tinted grey.
Sprite* tinted(const char* picture) {
    Sprite* sprite = Sprite::create(picture);
    if (sprite) sprite->setColor(Color3B(128, 128, 128));
    return sprite;
}
} // namespace

Scene* StageScene::scene() {
    Scene* scene = Scene::create();
    scene->setName(kSceneName);
    if (StageScene* layer = create()) scene->addChild(layer, 0);
    return scene;
}

StageScene* StageScene::create() {
    auto* layer = new StageScene();
    return finishCreate(layer, layer->init());
}

StageScene::~StageScene() {
    unschedule(&StageScene::decorationTimer);
    unschedule(&StageScene::backKeyStep);
}

// Odd rows run backwards, so the path winds without a jump. Index kColumns - 1 ends row 0 in the
// last column, and index kColumns starts row 1 in that same column, one row step further on.
Vec2 StageScene::stagePosition(int index) {
    const int row = index / kColumns;
    int column = index % kColumns;
    if (row % 2 == 1) column = kColumns - 1 - column;
    return Vec2(static_cast<float>(column) * kColumnStep + kFirstX,
                static_cast<float>(row) * kRowStep + kFirstY);
}

// Gives the container's y for quest index q. For q in row 5 the result is -4 row steps, which puts
// that row at kFirstY + kRowStep inside the view, with one earlier row below it. The first stages
// use 0 so the list doesn't move past its start, and the last ones use the far end of the content.
float StageScene::scrollYFor(int q) {
    if (q <= 11) return 0;
    if (q > 485) return kViewHeight - kInnerHeight;
    return kRowStep - static_cast<float>(q / kColumns) * kRowStep;
}

std::string StageScene::starCounterText(int stars) {
    char text[32];
    // The clamp keeps the counter within its printed limit: a total of -3 shows as 0, and one
    // above kMaxStars shows as kMaxStars.
    std::snprintf(text, sizeof text, "%d / %d", std::clamp(stars, 0, kMaxStars), kMaxStars);
    return text;
}

bool StageScene::init() {
    if (!KvLayer::init(Color4B(255, 255, 255, 255))) return false;
    setName(kSceneName);
    setTouchInputEnabled(true);
    setKeyInputEnabled(true);

    m_stageBg = Sprite::create("stage/stage_select_bg.webp");
    // The scroll view becomes a child of this sprite, so an empty one takes its place when the
    // picture cannot be loaded.
    if (!m_stageBg) m_stageBg = Sprite::create();
    m_stageBg->setPosition(360, 640);
    addChild(m_stageBg);
    m_topLayer = Layer::create();
    addChild(m_topLayer);
    if (Sprite* forest = Sprite::create("game/top_forest.webp")) {
        forest->setAnchorPoint(Vec2(0.5f, 1));
        forest->setPosition(360, 1280);
        m_topLayer->addChild(forest);
    }

    m_level = AppManager::getStageFirstLvIdx();
    // m_level indexes the per-level arrays, so a stored value out of range falls back to the first
    // level.
    if (m_level < 0 || m_level >= kLevels) m_level = 0;
    addScrollLayer(m_level);
    // addScrollLayer leaves its view hidden, so the chosen level has to be made visible here.
    if (m_scrollViews[m_level]) m_scrollViews[m_level]->setVisible(true);

    if (TouchSprite* menu =
            TouchSprite::create("common/option_0.webp", nullptr, nullptr, this, &StageScene::onClick_Menu)) {
        menu->setSelectedImageAutoCreate();
        menu->setPosition(62, 1095);
        m_topLayer->addChild(menu);
    }
    if (Sprite* box = Sprite::create("common/popup_1.webp")) {
        box->setPosition(360, 1095);
        m_topLayer->addChild(box);
        if (Sprite* star = Sprite::create("game/star_0.webp")) {
            star->setPosition(55, 55);
            star->setScale(0.8f);
            box->addChild(star);
        }
        SaveData* data = save();
        const std::string text = starCounterText(data ? data->getSingleStageStarAllTotalPoint(0) : 0);
        if ((m_starTotalLabel = Label::createWithBMFont("fonts/num6.fnt", text))) {
            m_starTotalLabel->setAnchorPoint(Vec2(0, 0.5f));
            m_starTotalLabel->setPosition(100, box->getContentSize().height / 2);
            m_starTotalLabel->setScaleX(0.8f);
            box->addChild(m_starTotalLabel);
        }
    }
    HostOps::sendTrackerScreenInfo("STAGE");
    return true;
}

// The order matters. addStage sets the inner height that sizes the container, m_scrollViews must
// hold the view before resetScrollLayerPos and decorateShown look it up, and the position must be
// set before decorateShown works out which rows are in sight. resetScrollLayerPos works on
// m_level, so the position is set for the current level.
void StageScene::addScrollLayer(int level) {
    ColorLayer* content = ColorLayer::create(Color4B(0, 0, 0, 0));
    m_stageLayers[level] = content;
    m_scrollReady[level] = true;
    m_innerHeights[level] = 0;
    addStage(level);

    ScrollView* view = ScrollView::create(Size(kViewWidth, kViewHeight));
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(10, 10);
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setScrollBarWidth(8);
    view->setScrollBarPositionFromCorner(Vec2(2, 2));
    view->setScrollBarColor(Color3B(128, 128, 128));
    view->setInnerContainerSize(Size(kViewWidth, m_innerHeights[level]));
    m_stageBg->addChild(view);
    content->setContentSize(Size(kViewWidth, m_innerHeights[level]));
    view->addChild(content);
    m_scrollViews[level] = view;

    view->setInnerContainerPosition(Vec2(0, kViewHeight));
    resetScrollLayerPos();
    decorateShown(level);
    view->setVisible(false);
}

void StageScene::addStage(int level) {
    ColorLayer* content = m_stageLayers[level];
    SaveData* data = save();
    for (int i = 0; i < kStages; ++i) {
        const bool locked = !data || data->getSingleStageLocked(0, level, i) != 0;
        const char* picture = locked ? "stage/stage_select_btn_1.webp" : "stage/stage_select_btn_0.webp";
        Sprite* normal = Sprite::create(picture);
        TouchSprite* button =
            TouchSprite::create(nullptr, nullptr, nullptr, this, &StageScene::onClick_Stage);
        if (!button) continue;
        if (normal) button->setNormalImage(normal);
        button->setSelectedImage(tinted(picture));
        button->setPosition(stagePosition(i));
        // The stage index is the child's tag, and decorate and lockedFeedback find the tile again
        // by it.
        content->addChild(button, 10, i);
    }
    m_innerHeights[level] = kInnerHeight;
    // The tiles start bare to keep this loop short; the timer dresses the others over the
    // following steps. m_decoLevel tells it which level to work on, as the callback receives no
    // level.
    if (!m_decoDone[level]) {
        m_decoLevel = level;
        schedule(&StageScene::decorationTimer, kDecoInterval);
    }
}

bool StageScene::isLocked(int stage) const {
    SaveData* data = save();
    return !data || data->getSingleStageLocked(0, m_level, stage) != 0;
}

void StageScene::decorateShown(int level) {
    ScrollView* view = m_scrollViews[level];
    if (!view || m_decoDone[level]) return;
    // The content's y range inside the view, one row of slack either side for a moving list.
    const float bottom = -view->getInnerContainerPosition().y - kRowStep;
    const float top = bottom + kViewHeight + 2 * kRowStep;
    const int firstRow = std::max(0, static_cast<int>(std::floor((bottom - kFirstY) / kRowStep)));
    const int lastRow = static_cast<int>(std::ceil((top - kFirstY) / kRowStep));
    for (int stage = firstRow * kColumns; stage < std::min(kStages, (lastRow + 1) * kColumns); ++stage)
        decorate(level, stage);
}

// Dresses a tile once and marks it in m_decorated, so the list and the timer can both ask for it
// without adding labels twice. Its lock and stars therefore show the save as it was at that
// moment. The mark is set after the button is found, so a stage without a button stays unmarked.
void StageScene::decorate(int level, int stage) {
    if (m_decorated[level].test(static_cast<size_t>(stage))) return;
    ColorLayer* content = m_stageLayers[level];
    auto* button = dynamic_cast<TouchSprite*>(content ? content->getChildByTag(stage) : nullptr);
    if (!button) return;
    m_decorated[level].set(static_cast<size_t>(stage));
    // Stages count from 0 here, so the last tile of a chapter is the one whose number divides
    // evenly: number 3 * kChapterStages gets the medal with a 3.
    if ((stage + 1) % kChapterStages == 0) {
        if (Sprite* medal = Sprite::create("stage/stage_select_chapter.webp")) {
            medal->setPosition(button->getPosition() + Vec2(-82, 56));
            content->addChild(medal, 30);
            if (Label* chapter =
                    Label::createWithBMFont("fonts/num3.fnt", std::to_string((stage + 1) / kChapterStages))) {
                chapter->setPosition(medal->getPosition() + Vec2(0, 2));
                chapter->setScale(0.9f);
                content->addChild(chapter, 31);
            }
        }
    }
    SaveData* data = save();
    if (!data || data->getSingleStageLocked(0, level, stage) != 0) {
        // Locked tiles keep their number, dimmed, so the player can tell where they are; they
        // still take a tap, which tells what opens them.
        if (Label* number = Label::createWithBMFont("fonts/num2.fnt", std::to_string(stage + 1))) {
            number->setPosition(button->getPosition() + Vec2(0, 36));
            number->setOpacity(150);
            content->addChild(number, 20);
        }
        return;
    }
    // A negative value counts as no stars. Otherwise 1, 2 and 3 pick entries 0, 1 and 2, and a
    // larger value uses the last picture.
    const int stars = std::max(0, data->getSingleStageStarPoint(0, level, stage));
    if (stars > 0) {
        static const char* const pictures[] = {"stage/stage_select_star_1.webp",
                                               "stage/stage_select_star_2.webp",
                                               "stage/stage_select_star_3.webp"};
        if (Sprite* star = Sprite::create(pictures[std::min(stars, 3) - 1])) {
            star->setPosition(106, 76);
            button->addChild(star);
        }
    }
    if (Label* number = Label::createWithBMFont(stars == 0 ? "fonts/num2.fnt" : "fonts/num3.fnt",
                                                std::to_string(stage + 1))) {
        number->setPosition(button->getPosition() + Vec2(0, 36));
        content->addChild(number, 20);
    }
}

// Serves the rows in sight first, since the player may have scrolled since the last step, and then
// works through the list from m_nextDecoStage. When the end is reached the level is marked done
// and the timer stops.
void StageScene::decorationTimer(float) {
    const int level = m_decoLevel;
    if (m_decoDone[level]) {
        unschedule(&StageScene::decorationTimer);
        return;
    }
    decorateShown(level);
    for (int n = 0; n < kDecoPerStep && m_nextDecoStage[level] < kStages; ++m_nextDecoStage[level]) {
        // Tiles dressed earlier are passed over without using up the step's quota, because n rises
        // just for the tiles handled below.
        if (m_decorated[level].test(static_cast<size_t>(m_nextDecoStage[level]))) continue;
        decorate(level, m_nextDecoStage[level]);
        ++n;
    }
    if (m_nextDecoStage[level] >= kStages) {
        unschedule(&StageScene::decorationTimer);
        m_decoDone[level] = true;
    }
}

// Moves the list to the player's current quest. Without a save the quest is 0, which shows the
// start of the list.
void StageScene::resetScrollLayerPos() {
    ScrollView* view = m_scrollViews[m_level];
    SaveData* data = save();
    if (!view) return;
    const int q = data ? data->getQuestIndex(0, m_level) : 0;
    view->setInnerContainerPosition(Vec2(0, scrollYFor(q)));
}

// ---------------------------------------------------------------------------------------------
// Entry and exit

void StageScene::onEnter() {
    KvLayer::onEnter();
    // The back key is ignored until the entry transition has finished, when
    // onEnterTransitionFinished sets this flag.
    m_isActive = false;
    HostOps::showAd(0);
    HostOps::hideMidAd();
    resetScrollLayerPos();
    // The list has just been moved, so the rows now in sight may still be bare.
    decorateShown(m_level);
}

void StageScene::onEnterTransitionFinished() {
    KvLayer::onEnterTransitionFinished();
    m_isActive = true;
}

void StageScene::onExitTransitionStarted() {
    KvLayer::onExitTransitionStarted();
    m_isActive = false;
    if (AppManager* core = AppManager::sharedAppManager()) core->stopBackgroundTrack();
    HostOps::hideMidAd();
}

// ---------------------------------------------------------------------------------------------
// Input

bool StageScene::onClick_Stage(Ref* sender, Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside) {
    ScrollView* view = m_scrollViews[m_level];
    auto* button = static_cast<TouchSprite*>(sender);
    if (!view || !touch || !button || !isTouchInputEnabled()) return false;
    const Vec2 inView = view->convertTouchToNodeSpace(touch);
    // Tiles scrolled out of sight still exist beyond the view's edges, so a touch outside its
    // rectangle is refused.
    if (!Rect(0, 0, kViewWidth, kViewHeight).containsPoint(inView)) return false;
    // Measured in this layer's space, not the list's, so the distance stays true while the content
    // moves along with the finger.
    const Vec2 here = convertTouchToNodeSpace(touch);
    const Size half(button->getContentSize().width / 2, button->getContentSize().height / 2);

    switch (phase) {
    case CLICK_EVENT_BEGAN:
        // A locked stage never starts; a tap on it says why (lockedFeedback), a drag scrolls.
        view->onTouchBegan(touch, nullptr);
        m_touchStart = m_touchNow = here;
        return true;
    case CLICK_EVENT_MOVED:
        view->onTouchMoved(touch, nullptr);
        m_touchNow = here;
        // The limit is half the tile in each direction. On a tile 100 wide, 50 sideways is still a
        // tap and 51 is a drag, which takes the pressed look away.
        if (std::fabs(m_touchNow.x - m_touchStart.x) > half.width ||
            std::fabs(m_touchNow.y - m_touchStart.y) > half.height)
            button->unselected();
        return true;
    case CLICK_EVENT_ENDED:
        view->onTouchEnded(touch, nullptr);
        m_touchEnd = here;
        if (std::fabs(m_touchNow.x - m_touchStart.x) <= half.width &&
            std::fabs(m_touchNow.y - m_touchStart.y) <= half.height) {
            if (isLocked(tag))
                lockedFeedback(tag);
            else
                goSingleGame(tag);
        }
        return true;
    }
    return false;
}

void StageScene::lockedFeedback(int stage) {
    ColorLayer* content = m_stageLayers[m_level];
    if (Node* button = content ? content->getChildByTag(stage) : nullptr) {
        // A second tap may come in the middle of a shake. Stopping it and restoring the position
        // keeps the tile from drifting, since the moves are relative: 10 - 20 + 20 - 10 adds up to
        // 0 only when they run to the end.
        button->stopAllActions();
        button->setPosition(stagePosition(stage));
        // A shake, or for less motion a dip of the same 0.3 s.
        if (AppManager::getReducedMotion())
            button->runAction(Sequence::create({FadeTo::create(0.15f, 110), FadeTo::create(0.15f, 255)}));
        else
            button->runAction(
                Sequence::create({MoveBy::create(0.05f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(-20, 0)),
                                  MoveBy::create(0.1f, Vec2(20, 0)), MoveBy::create(0.05f, Vec2(-10, 0))}));
    }
    AppManager* core = AppManager::sharedAppManager();
    if (!core) return;
    core->playSoundEffect("POP_WARN");
    SaveData* data = save();
    // The quest index is limited to the last stage, so the message cannot name a stage past the
    // end. Both numbers are shown counting from 1: index 11 reads as 12.
    const int next = std::clamp(data ? data->getQuestIndex(0, m_level) : 0, 0, kStages - 1);
    std::string text = core->getstringDataStr("stagelocked");
    kvutils::ReplaceString(text, "{stage}", std::to_string(stage + 1));
    kvutils::ReplaceString(text, "{next}", std::to_string(next + 1));
    // The text marks its line breaks with '|'.
    std::replace(text.begin(), text.end(), '|', '\n');
    HostOps::makeToast(text);
}

void StageScene::goSingleGame(int stage) {
    if (stage < 0 || stage >= kStages || isLocked(stage)) return;
    AppManager* core = AppManager::sharedAppManager();
    if (core) core->playSoundEffect("BTN_CLICK");
    // Stops the decorating, so no tiles are built while the play screen fades in.
    unschedule(&StageScene::decorationTimer);
    if (!isTouchInputEnabled()) return;
    // From here a second tap, the menu button and a pending back key find touch input off and do
    // not start another scene change.
    setTouchInputEnabled(false);
    if (core) core->m_isDealer = true;
    PlayLink::open(0, m_level, stage);
}

// Shared by the menu button and the back key. It runs its scene change once, and not at all when a
// stage is already opening, because goSingleGame has turned touch input off.
void StageScene::leaveToTitle() {
    if (!isTouchInputEnabled()) return;
    setTouchInputEnabled(false);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, TitleScene::scene()));
}

bool StageScene::onClick_Menu(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!isTouchInputEnabled() || !inside) return false;
    // The earlier phases just accept the touch; the button acts on release, and only with the
    // finger still inside.
    if (phase != CLICK_EVENT_ENDED) return true;
    if (AppManager* core = AppManager::sharedAppManager()) core->playSoundEffect("BTN_CLICK");
    unschedule(&StageScene::decorationTimer);
    HostOps::showAd(0);
    leaveToTitle();
    return true;
}

void StageScene::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::BACK || !isKeyInputEnabled() || !m_isActive) return;
    // The step back waits half a second. If a stage is opened in that time, leaveToTitle finds
    // touch input off and leaves the play screen alone.
    scheduleOnce(&StageScene::backKeyStep, 0.5f);
}

void StageScene::backKeyStep(float) {
    unschedule(&StageScene::backKeyStep);
    HostOps::showAd(0);
    leaveToTitle();
}
