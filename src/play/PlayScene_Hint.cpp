// The hint button: once per game (per level in arcade) every card shows for a moment; the
// pointer draws the eye to the button when the player seems stuck.
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TouchSprite.h"

using namespace engine;

// Lets the player spend the hint and draws attention to it while it is available. m_hintReady in
// the solver is the shared state: OnClick_Hint clears it, setHintEnable sets it again, and
// showHintFocus does nothing while it is false. player_data_refresh copies it to the button, so it
// has to run after each change.
bool PlayScene::OnClick_Hint(Ref* sender, Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside) {
    if (!isTouchInputEnabled() || getState() != STATE_PLAY || !inside) return false;
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!m_solver->m_hintReady) return true;
    // Spent before findHint runs, so another click finds the flag already false.
    m_solver->m_hintReady = false;
    m_solver->findHint();
    if (m_hintBtn) m_hintBtn->setEnabled(false);
    player_data_refresh();
    return true;
}

void PlayScene::showHintFocus() {
    if (!m_hintBtn || !m_solver->m_hintReady) return;
    const float wb = m_hintBtn->getContentSize().width;
    Sprite* pointer = Sprite::create("ani/point.webp");
    if (pointer) {
        const Size p = pointer->getContentSize();
        const Vec2 rest(wb + p.width / 2 - 25, -p.height / 2 + 25);
        const Vec2 start = rest + Vec2(5, -5);
        pointer->setPosition(start);
        pointer->setName("hintPointer");
        m_hintBtn->addChild(pointer);
        // It taps towards the button five times; with less motion it rests there and pulses.
        FiniteTimeAction* tap = Sequence::create({MoveTo::create(0.8f, rest), MoveTo::create(0.1f, start)});
        if (AppManager::getReducedMotion()) {
            pointer->setPosition(rest);
            tap = Sequence::create({FadeTo::create(0.8f, 255), FadeTo::create(0.1f, 96)});
        }
        pointer->runAction(Sequence::create({Repeat::create(tap, 5), RemoveSelf::create()}));
    }
    const Size b = m_hintBtn->getContentSize();
    playnodes::playOnce("ani/item_", 10, 0.1f, 5, m_hintBtn, Vec2(b.width / 2, b.height / 2));
}

void PlayScene::setHintEnable() {
    m_solver->m_hintReady = true;
    player_data_refresh();
    if (!m_hintBtn) return;
    const Size b = m_hintBtn->getContentSize();
    playnodes::playOnce("ani/item_", 10, 0.1f, 1, m_hintBtn, Vec2(b.width / 2, b.height / 2));
}
