#pragma once
// The demo's one scene.
namespace engine {
class Scene;
}

// Builds the scene; `animate` starts the turning card and the fading one (the window shows them
// moving; screenshots keep them still so that two runs give the same picture).
engine::Scene* createDemoScene(bool animate);
