/*
 * Shows a logo on a white ground and replaces itself with the title screen. The constructor starts
 * a repeating timer, and each tick tests the elapsed time and the host's consent state until both
 * allow the change.
 */
#include "scenes/Logo.h"

#include "app/AppManager.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionSlideIn.h"
#include "host/HostOps.h"
#include "scenes/TitleScene.h"
#include "ui/finishCreate.h"

using namespace engine;

Logo::Logo() {
    schedule(&Logo::timer, kStepInterval);
}

Logo::~Logo() {
    unschedule(&Logo::timer);
}

Scene* Logo::scene() {
    Scene* scene = Scene::create();
    scene->setName(kSceneName);
    if (Logo* layer = create()) scene->addChild(layer, 0);
    return scene;
}

Logo* Logo::create() {
    auto* layer = new Logo();
    return finishCreate(layer, layer->init());
}

bool Logo::init() {
    if (!KvLayer::init()) return false;
    setName(kSceneName);
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 centre(visible.width / 2, visible.height / 2);
    if (Sprite* white = Sprite::create()) {
        white->setTextureRect(Rect(0, 0, 720, 1280));
        white->setColor(Color3B(255, 255, 255));
        white->setPosition(centre);
        addChild(white);
    }
    // A picture that fails to load is left out; the timer does not depend on it, so the title
    // still follows.
    if (Sprite* logo = Sprite::create("logo/logo_m.webp")) {
        logo->setPosition(centre);
        addChild(logo);
    }
    HostOps::sendTrackerScreenInfo("LOGO");
    return true;
}

void Logo::timer(float dt) {
    m_elapsed += dt;
    // With ticks of 0.5 s the sixth reaches 3 s. If consent is still open then, later ticks ask
    // again.
    if (m_elapsed < kMinSeconds || m_done || !HostOps::getConsentProcessEnd()) return;
    // Set before the scene change, because the timer is not stopped here and a further tick would
    // replace the scene a second time.
    m_done = true;
    setTouchInputEnabled(false);
    AppManager* core = AppManager::sharedAppManager();
    const bool moreGames = core && !core->m_loginInvitePending && AppManager::getPlayCnt() >= 2 &&
                           isMoreViewOk() && !core->m_promoHidden;
    (void)moreGames; // without the more-games screen the title always follows
    // The title slides in from the right, or fades in for a player who asked for less motion.
    Scene* title = TitleScene::scene();
    if (AppManager::getReducedMotion())
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, title));
    else
        Director::getInstance()->replaceScene(TransitionSlideIn::create(0.5f, title));
}
