/*
 * Opens the play screen with a fade and registers how to build the title and stage-select scenes
 * that it can leave to.
 */
#include "scenes/PlayLink.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "play/PlayExits.h"
#include "play/PlayScene.h"
#include "scenes/StageScene.h"
#include "scenes/TitleScene.h"

void PlayLink::open(int mode, int level, int stage) {
    registerExits();
    // Set before PlayScene::scene(), which takes no arguments, so that the choice is in place when
    // the scene is built.
    PlayScene::m_gamemode = mode;
    PlayScene::m_levelIdx = level;
    PlayScene::m_stageIdx = stage;
    engine::Scene* scene = PlayScene::scene();
    if (scene->getName().empty()) scene->setName(kSceneName);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
}

void PlayLink::registerExits() {
    PlayExits::setFactory(PlayExits::Target::Title, [] { return TitleScene::scene(); });
    PlayExits::setFactory(PlayExits::Target::StageSelect, [] { return StageScene::scene(); });
}
