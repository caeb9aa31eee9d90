/*
 * Gives each test a Director with a headless view and passes frames, touches and keys on to it.
 * Waiting and scene changes go through step(), so tests count time in frames and not by the clock.
 * Taps on a node are first turned into a point in world space.
 */
#include "support/HeadlessFixture.h"

#include "engine/app/Singletons.h"
#include "engine/app/View.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace testsupport {

using namespace engine;

void HeadlessFixture::SetUp() {
    // Also done before the test, so that singletons made outside a fixture cannot reach it; the
    // getInstance() below then starts afresh.
    Singletons::resetAll();
    Director* d = Director::getInstance();
    View* view = View::createHeadless(static_cast<int>(Director::kDesignWidth),
                                      static_cast<int>(Director::kDesignHeight));
    view->setDesignResolutionSize(Director::kDesignWidth, Director::kDesignHeight,
                                  ResolutionPolicy::StretchToFill);
    d->setView(view);
}

void HeadlessFixture::TearDown() {
    Singletons::resetAll();
}

Scene* HeadlessFixture::runScene(Scene* scene) {
    if (!scene) scene = Scene::create();
    director()->runWithScene(scene);
    // If the scene is not running yet, one frame of zero length brings it in without moving any
    // timer forward.
    if (director()->getRunningScene() != scene) step(1, 0);
    return scene;
}

void HeadlessFixture::replaceScene(Scene* scene) {
    director()->replaceScene(scene);
    step(1, 0);
}

void HeadlessFixture::step(int n, float dt) {
    director()->stepFrames(n, dt);
}

void HeadlessFixture::advance(float seconds, float dt) {
    // The guard also keeps dt out of the division when it is zero. 0.1 s at 1/60 s gives 6 frames;
    // a time below half a frame gives none.
    if (seconds <= 0 || dt <= 0) return;
    step(static_cast<int>(std::lround(seconds / dt)), dt);
}

void HeadlessFixture::press(float x, float y, int id) {
    director()->press(x, y, id);
}
void HeadlessFixture::move(float x, float y, int id) {
    director()->move(x, y, id);
}
void HeadlessFixture::release(float x, float y, int id) {
    director()->release(x, y, id);
}
void HeadlessFixture::release(int id) {
    director()->release(id);
}
void HeadlessFixture::cancel(int id) {
    director()->touchCancelled(id);
}
void HeadlessFixture::tap(float x, float y, int id) {
    director()->tap(x, y, id);
}

Vec2 HeadlessFixture::centreOf(const Node* node) {
    // With a null node, tapNode() therefore taps the origin instead of crashing.
    if (!node) return Vec2();
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void HeadlessFixture::tapNode(const Node* node, int id) {
    Vec2 p = centreOf(node);
    tap(p.x, p.y, id);
}

namespace {
Node* findIn(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    // The node itself was checked before its children, so of two nodes with the same name the
    // outer one wins.
    for (Node* c : node->getChildren())
        if (Node* hit = findIn(c, name)) return hit;
    return nullptr;
}
} // namespace

Node* HeadlessFixture::findNode(const std::string& name) const {
    return findIn(director()->getRunningScene(), name);
}

void HeadlessFixture::key(KeyCode code) {
    director()->key(code);
}

} // namespace testsupport
