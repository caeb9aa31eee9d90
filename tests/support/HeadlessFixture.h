#pragma once
// Base fixture for every headless test of the engine and the screens built on it.
//
// Each test starts with a fresh Director (design area 720 x 1280, stretched onto a headless frame
// of the same size, no renderer) and ends by destroying it, so scenes, timers, listeners and the
// autorelease pool never leak from one test into the next.
//
//   class MyTest : public testsupport::HeadlessFixture {};
//   TEST_F(MyTest, Tap) {
//       auto* scene = runScene();           // an empty scene, already entered
//       scene->addChild(button);
//       tap(360, 640);                      // press and release at design pixels
//       advance(0.5f);                      // 30 frames of 1/60 s
//   }
#include "engine/app/Director.h"
#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace testsupport {

class HeadlessFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::getInstance(); }

    // Runs the given scene (a new empty one when null) and returns it, entered and running.
    engine::Scene* runScene(engine::Scene* scene = nullptr);
    // Requests a scene change and steps one frame so that it takes effect (or the transition starts).
    void replaceScene(engine::Scene* scene);

    // n frames of dt seconds.
    void step(int n = 1, float dt = kFrame);
    // Enough whole frames of dt for the given time to pass (rounded to the nearest frame).
    void advance(float seconds, float dt = kFrame);

    // Touch injection at design pixels (y up). A tap is a press and a release at one point with
    // no frame in between.
    void press(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void release(float x, float y, int id = 0);
    void release(int id = 0); // where the touch last was
    void cancel(int id = 0);
    void tap(float x, float y, int id = 0);
    // World (design) position of a node's centre, and a tap there.
    static engine::Vec2 centreOf(const engine::Node* node);
    void tapNode(const engine::Node* node, int id = 0);
    // First node of that name in the running scene, depth first (null when none).
    engine::Node* findNode(const std::string& name) const;

    // Key press and release; back() sends the back key.
    void key(engine::KeyCode code);
    void back() { key(engine::KeyCode::BACK); }
};

} // namespace testsupport
