// The quit confirmation and the back key of the title screen.
#include "app/AppManager.h"
#include "engine/app/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "host/HostOps.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"
#include "util/kvutils.h"

using namespace engine;

// Asks before quitting, with the mid ad in place of the ordinary one while the question is open.
// The popup is created first, so a failure leaves the ads and m_quitOpen untouched.
// OnClick_Quit_Cancel undoes what is changed here.
void TitleScene::showQuitPopup() {
    PopLayer* pop = PopLayer::create();
    if (!pop) return;
    pop->hide_Back_Btn();
    HostOps::showMidAd(0);
    HostOps::hideAd();
    m_quitOpen = true;

    AppManager* core = AppManager::sharedAppManager();
    std::string message = core ? core->getstringDataStr("quitMessage") : std::string();
    // The message text marks its line breaks with "|", so "one|two" becomes two lines.
    kvutils::ReplaceString(message, "|", "\n");
    pop->setMessage(message);

    // The answers stand equally far from the middle: at a width of 600, yes is at 510 and no at
    // 90.
    const float width = PopLayer::kDefaultWidth + 150, height = PopLayer::kDefaultHeight;
    pop->setPopSize(width, height);
    // The popup keeps both answers inside its frame, at the ends of the row.
    TouchSprite* yes =
        pop->addYesBtn("common/yes.webp", width * 0.75f + 60, 75, this, &TitleScene::OnClick_Quit_End);
    pop->addNoBtn("common/no.webp", width * 0.25f - 60, 75, this, &TitleScene::OnClick_Quit_Cancel);
    pop->setMessagePositionY(0.65f);
    if (pop->getPopBg()) {
        pop->getPopBg()->setAnchorPoint(Vec2(0.5f, 0.5f));
        pop->getPopBg()->setPosition(360, 640);
    }
    // Without a core the promotion counts as not hidden, so the button is still offered.
    if (!(core && core->m_promoHidden) && pop->getPopBg()) {
        if (TouchSprite* more = TouchSprite::create("common/matching_more_btn.webp", nullptr, nullptr, this,
                                                    &TitleScene::onClick_MoreQuit)) {
            more->setSelectedImageAutoCreate();
            more->setPosition(325, yes ? yes->getPositionY() : 75);
            pop->getPopBg()->addChild(more);
        }
    }
    addLayer(pop, true, 0);
    if (core) core->playSoundEffect("POP_WARN");
    panelOpened();
}

void TitleScene::OnClick_Quit_End() {
    m_quitOpen = false;
    Director::getInstance()->end();
}

// Reverses the ad calls of showQuitPopup and pairs its panelOpened with panelClosed.
void TitleScene::OnClick_Quit_Cancel() {
    m_quitOpen = false;
    HostOps::hideMidAd();
    HostOps::showAd(0);
    panelClosed();
}

bool TitleScene::onClick_MoreQuit(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    // The popup is modal: its own input switch decides, not the title's.
    if (!inside) return false;
    // Earlier phases return true to keep the touch, and the work waits for the release. The popup
    // stays open.
    if (phase != CLICK_EVENT_ENDED) return true;
    clickSound();
    track("END_CALLSHOP");
    openMoreGames();
    return true;
}

void TitleScene::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::BACK) return;
    // A press during the slide's movement or with the quit question open is dropped, so no second
    // question can be stacked. Otherwise one press closes one panel, and the question comes up
    // when none is open.
    if (!isTouchInputEnabled() || !isKeyInputEnabled() || !m_isActive || m_slideMoving || m_quitOpen) return;
    if (m_slideOpen)
        hideGplus();
    else if (m_audioOpen)
        showAudioPanel(false);
    else if (m_optionOpen)
        hideOption();
    else
        showQuitPopup();
}
