// The slide menu: sign-in and the game service's views, sliding in from the right edge and
// closed by a tap on the dimmed screen or a fast swipe to the right.
#include "app/AppManager.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

using namespace engine;

namespace {
// The disabled look of a slide button: its own picture, muted and a little see-through, its
// colours kept so the words stay readable instead of turning grey on grey.
Sprite* greyedCopy(const char* picture) {
    // Each call makes a new sprite, so each button gets a disabled image of its own.
    Sprite* sprite = Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setOpacity(200);
    sprite->setColor(Color3B(196, 184, 190));
    return sprite;
}
} // namespace

// Builds the dimmed backdrop and the panel with its buttons. The backdrop is added first, so the
// panel lies over it and takes the touches on its own area.
void TitleScene::buildSlideMenu() {
    // Has no picture: it is a plain rectangle over the 720 by 1280 screen, black at 196 of 255,
    // about 77 percent. Being a touch sprite, it also receives the tap that closes the menu.
    if ((m_slideDim =
             TouchSprite::create(nullptr, nullptr, nullptr, this, &TitleScene::onClick_GplusBlackBack))) {
        m_slideDim->setTextureRect(Rect(0, 0, 720, 1280));
        m_slideDim->setColor(Color3B(0, 0, 0));
        m_slideDim->setOpacity(196);
        m_slideDim->setPosition(360, 640);
        addChild(m_slideDim);
    }
    if ((m_slidePanel = TouchSprite::create("title/slide.webp", nullptr, nullptr, this,
                                            &TitleScene::onClick_GplusBack))) {
        // With the anchor in the lower left corner, the slide positions are those of the panel's
        // left edge.
        m_slidePanel->setAnchorPoint(Vec2(0, 0));
        m_slidePanel->setPosition(kSlideClosedX, kSlideY);
        addChild(m_slidePanel);
    }
    m_slideAchievBtn =
        addButton(m_slidePanel, "title/slide_btn_1.webp", nullptr, 246, 640, &TitleScene::onClick_GameAchiv);
    if (m_slideAchievBtn) m_slideAchievBtn->setDisabledImage(greyedCopy("title/slide_btn_1.webp"));
    m_slideLeaderBtn =
        addButton(m_slidePanel, "title/slide_btn_2.webp", nullptr, 246, 507, &TitleScene::onClick_GameLeader);
    if (m_slideLeaderBtn) m_slideLeaderBtn->setDisabledImage(greyedCopy("title/slide_btn_2.webp"));
    // Sign-in and sign-out share one place, so just one of them should be visible at a time.
    m_loginBtn =
        addButton(m_slidePanel, "title/slide_btn_5.webp", nullptr, 246, 82, &TitleScene::onClick_Login);
    m_logoutBtn =
        addButton(m_slidePanel, "title/slide_btn_6.webp", nullptr, 246, 82, &TitleScene::onClick_Logout);
}

bool TitleScene::onClick_Gplus(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("GOOGLEGAME");
    showGplus();
    return true;
}

// Opens the menu. m_slideMoving holds from the first frame to the last, and m_slideOpen is set at
// the end, so the back key does nothing in between.
void TitleScene::showGplus() {
    if (!m_slidePanel) return;
    m_slideMoving = true;
    m_swipeStartMs = 0;
    m_swipeStartX = 0;
    if (m_slideDim) m_slideDim->setVisible(true);
    // Stops an earlier slide together with its closing step, which would otherwise change the
    // flags in the middle of this one.
    m_slidePanel->stopAllActions();
    m_slidePanel->setOpacity(255);
    m_slidePanel->setVisible(true);
    m_slidePanel->setPosition(kSlideClosedX, kSlideY);
    // With less motion the panel fades in where it opens, in the slide's time.
    FiniteTimeAction* in = MoveTo::create(kSlideSeconds, Vec2(kSlideOpenX, kSlideY));
    if (AppManager::getReducedMotion()) {
        m_slidePanel->setOpacity(0);
        m_slidePanel->setPosition(kSlideOpenX, kSlideY);
        in = FadeTo::create(kSlideSeconds, 255);
    }
    m_slidePanel->runAction(Sequence::create({in, DelayTime::create(0.01f), CallFunc::create([this] {
                                                  m_slideOpen = true;
                                                  m_slideMoving = false;
                                              })}));
    // Reported at the start of the opening, while hideGplus reports the closing at the end of its
    // animation, so the menu counts as open through both movements.
    panelOpened();
}

void TitleScene::hideGplus() {
    if (!m_slidePanel) return;
    m_slideMoving = true;
    m_slidePanel->stopAllActions();
    // A swipe may have dragged the panel along; the way out starts from the open position all the
    // same.
    m_slidePanel->setPosition(kSlideOpenX, kSlideY);
    FiniteTimeAction* out = AppManager::getReducedMotion()
                                ? static_cast<FiniteTimeAction*>(FadeTo::create(kSlideSeconds, 0))
                                : MoveTo::create(kSlideSeconds, Vec2(kSlideClosedX, kSlideY));
    // The backdrop stays until the panel is gone. The flags are cleared before panelClosed, so
    // whatever that does finds the menu closed.
    m_slidePanel->runAction(Sequence::create({out, DelayTime::create(0.01f), CallFunc::create([this] {
                                                  if (m_slideDim) m_slideDim->setVisible(false);
                                                  m_slidePanel->setOpacity(0);
                                                  m_slidePanel->setPosition(kSlideClosedX, kSlideY);
                                                  m_slideOpen = false;
                                                  m_slideMoving = false;
                                                  panelClosed();
                                              })}));
}

bool TitleScene::onClick_GplusBlackBack(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, slideAllowed(), act)) return false;
    if (act) hideGplus();
    return true;
}

// Follows a swipe on the panel and decides at its end whether to close. It checks the conditions
// itself instead of using gate, because it has work to do in all three phases.
bool TitleScene::onClick_GplusBack(Ref*, Touch* touch, tagCLICK_EVENT_ID phase, int, bool inside) {
    if (!inside) {
        // A finger that leaves the panel ends the drag, so the panel goes back, unless an
        // animation is moving it.
        if (m_slidePanel && !m_slideMoving) m_slidePanel->setPositionX(kSlideOpenX);
        return false;
    }
    if (!isTouchInputEnabled() || !slideAllowed() || !touch) return false;
    // Measured in the scene's space, not the panel's: the panel moves with the finger, and its own
    // coordinates would shift under the touch.
    const float x = convertTouchToNodeSpace(touch).x;
    AppManager* core = AppManager::sharedAppManager();
    // Without a core both times are 0, so the distance alone decides.
    const int64_t now = core ? core->m_svrTimeMs : 0;
    switch (phase) {
    case CLICK_EVENT_BEGAN:
        m_swipeStartMs = now;
        m_swipeStartX = x;
        break;
    case CLICK_EVENT_MOVED: {
        // The panel follows by the scaled distance, and not before that passes kSwipeFollowMin, so
        // a slight tremble leaves it still. The closing test below uses the unscaled distance.
        const float d = (x - m_swipeStartX) * kSwipeFactor;
        if (d > kSwipeFollowMin) m_slidePanel->setPositionX(kSlideOpenX + d);
        break;
    }
    case CLICK_EVENT_ENDED:
        // Closing takes a long enough move to the right, in a short enough time, on a fully opened
        // menu. A swipe that fails any of these puts the panel back.
        if (x - m_swipeStartX > kSwipeCloseDistance && now - m_swipeStartMs <= kSwipeCloseMs && m_slideOpen)
            hideGplus();
        else
            m_slidePanel->setPositionX(kSlideOpenX);
        break;
    }
    return true;
}
