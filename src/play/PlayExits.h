#pragma once
// Where the play screen goes when the player leaves it. The program that owns the other screens
// registers how to build them; the play screen never includes their headers.
//
//   PlayExits::setFactory(PlayExits::Target::Title, [] { return TitleScene::scene(); });
//   PlayExits::setFactory(PlayExits::Target::StageSelect, [] { return StageScene::scene(); });
//
// Without a factory the request is logged and the main loop ends (the development entry has no
// other screen to go to).
#include <functional>

namespace engine {
class Scene;
}

class PlayExits {
public:
    enum class Target { Title, StageSelect };
    using Factory = std::function<engine::Scene*()>;

    static void setFactory(Target target, Factory factory);
    static void clear();
    // Replaces the running scene by the target with a fade of the given length.
    static void go(Target target, float fadeSeconds);
};
