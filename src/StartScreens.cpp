/*
 * Fills the table of callbacks through which the application start reaches the consent checks, the
 * first scenes and the key focus overlay. The managers are looked up when a callback runs, not
 * when the table is built.
 */
#include "StartScreens.h"

#include "consent/AgreeManager.h"
#include "consent/AgreeScene.h"
#include "consent/GdprManager.h"
#include "engine/scene/Scene.h"
#include "scenes/Logo.h"
#include "scenes/PlayLink.h"
#include "ui/KeyFocus.h"

GameApp::FirstScreens gameFirstScreens() {
    PlayLink::registerExits();
    GameApp::FirstScreens s;
    s.checkGdpr = [] { GdprManager::getInstance()->checkGdprOn(); };
    s.agreementDue = [] { return AgreeManager::getInstance()->is_AgreeSceneView(); };
    s.agreement = [] { return AgreeScene::scene(); };
    s.consentRequest = [] { GdprManager::consentRequest(); };
    s.logo = [] { return Logo::scene(); };
    s.dispose = [] {
        AgreeManager::closeInstance();
        GdprManager::purgeGdprManager();
    };
    s.overlay = [] { return KeyFocus::create(); };
    s.nameOf = [](engine::Scene* scene) {
        if (!scene) return std::string();
        if (!scene->getName().empty()) return scene->getName();
        // An unnamed scene goes by its first named direct child; deeper nodes are not searched.
        for (engine::Node* child : scene->getChildren())
            if (!child->getName().empty()) return child->getName();
        return std::string();
    };
    return s;
}
