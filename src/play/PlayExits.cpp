/*
 * Holds one scene factory for each exit target and, on request, builds the chosen scene and hands
 * it to the director, with or without a fade. A factory has to be registered before its exit is
 * requested, because an empty slot ends the main loop.
 */
#include "play/PlayExits.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

#include "util/Log.h"

namespace {
PlayExits::Factory& slot(PlayExits::Target target) {
    static PlayExits::Factory title, stageSelect;
    return target == PlayExits::Target::Title ? title : stageSelect;
}
} // namespace

void PlayExits::setFactory(Target target, Factory factory) {
    slot(target) = std::move(factory);
}

void PlayExits::clear() {
    slot(Target::Title) = nullptr;
    slot(Target::StageSelect) = nullptr;
}

void PlayExits::go(Target target, float fadeSeconds) {
    auto* director = engine::Director::getInstance();
    engine::Scene* next = slot(target) ? slot(target)() : nullptr;
    if (!next) {
        Log::warn("play", "no %s screen registered; ending",
                  target == Target::Title ? "title" : "stage select");
        director->end();
        return;
    }
    if (fadeSeconds > 0) {
        // If no fade can be made, the scene already built still replaces the running one directly.
        if (auto* fade = engine::TransitionFade::create(fadeSeconds, next)) {
            director->replaceScene(fade);
            return;
        }
    }
    director->replaceScene(next);
}
