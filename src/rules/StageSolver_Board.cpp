/*
 * Builds the grid of cards, takes cards off it and turns the whole grid face up or down. A board
 * comes from a fresh deal, from a list sent by another device or from a saved game, and each route
 * ends in createCard, which fills m_cards. A matched card moves from m_cards to m_bursting while
 * its burst runs, and cardBurstEnded then drops it and raises m_removedCards. The game-end check
 * compares that counter with m_clearedCards, so the two must stay in step.
 */
#include "rules/StageSolver.h"

#include "rules/Card_Info.h"
#include "rules/SolverScene.h"

#include "engine/scene/Node.h"

#include <algorithm>

void StageSolver::initBoard() {
    m_boardActive = true;
    const std::vector<int> kinds = dealKinds();
    m_boardKinds = kinds;
    for (size_t i = 0; i < kinds.size(); ++i)
        createCard(kinds[i], static_cast<int>(i));
}

// Cards are appended to m_cards, so the list has to be empty before the call. Entries past
// cardCount are ignored. With cardCount 4, {1,2,1,2} passes, while {1,1,1,2} fails because kind 1
// occurs three times and kind 2 once. The checks finish before the first state change, so a
// refused list leaves the board as it was.
bool StageSolver::setBoard(const std::vector<int>& kinds) {
    // The list comes from the other device; only a whole, clearable board is built from it.
    const int count = m_stageData->cardCount;
    if (count <= 0 || kinds.size() < static_cast<size_t>(count)) return false;
    int copies[StageData::kMaxKinds + 1] = {};
    for (int i = 0; i < count; ++i) {
        const int kind = kinds[static_cast<size_t>(i)];
        if (kind < 1 || kind > StageData::kMaxKinds) return false;
        ++copies[kind];
    }
    for (int n : copies)
        if (n % 2 != 0) return false;
    m_boardActive = true;
    m_boardKinds.assign(kinds.begin(), kinds.begin() + count);
    for (int i = 0; i < count; ++i)
        createCard(kinds[static_cast<size_t>(i)], i);
    return true;
}

bool StageSolver::restoreBoard(const std::vector<int>& kinds, const std::vector<bool>& taken) {
    // A negative count is raised to 0 first, since casting it to size_t would give a huge number.
    const auto count = static_cast<size_t>(std::max(m_stageData->cardCount, 0));
    if (kinds.size() != count || taken.size() != count) return false;
    int takenOfKind[StageData::kMaxKinds + 1] = {};
    // Taken cards must pair up too: one taken card of a kind would leave its partner without a
    // match. Kinds out of range are skipped here to keep the array index valid, and setBoard
    // refuses them afterwards.
    for (size_t i = 0; i < count; ++i)
        if (taken[i] && kinds[i] >= 1 && kinds[i] <= StageData::kMaxKinds) ++takenOfKind[kinds[i]];
    for (int n : takenOfKind)
        if (n % 2 != 0) return false;
    if (!setBoard(kinds)) return false;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!taken[static_cast<size_t>((*it)->m_index)]) {
            ++it;
            continue;
        }
        // The local reference keeps the card alive after its slot is erased, so discard() runs
        // when the list is already consistent.
        engine::RefPtr<Card_Info> card = std::move(*it);
        it = m_cards.erase(it);
        card->discard();
        // Both counters rise together because a restored card has no burst to wait for; otherwise
        // checkGameEnd would keep waiting for them to become equal.
        m_clearedCards += 1;
        m_removedCards += 1;
    }
    return true;
}

void StageSolver::createCard(int kind, int index) {
    engine::RefPtr<Card_Info> card(Card_Info::create(this, kind, index));
    if (engine::Node* board = m_scene ? m_scene->boardLayer() : nullptr) {
        for (engine::Node* picture :
             {static_cast<engine::Node*>(card->back()), static_cast<engine::Node*>(card->face()),
              static_cast<engine::Node*>(card->wrongMark())})
            if (picture) board->addChild(picture);
    }
    m_cards.push_back(std::move(card));
}

void StageSolver::resetBoard() {
    m_boardActive = false;
    // What was pending for the old board's cards must not reach the next board.
    cancel(&StageSolver::showAllCards);
    cancel(&StageSolver::hideAllCards);
    cancel(&StageSolver::checkGameEnd);
    cancel(&StageSolver::hintEnd);
    clearSelections();
    m_cardTouch = false;
    if (engine::Node* board = m_scene ? m_scene->boardLayer() : nullptr) board->removeAllChildren(true);
    discardCards();
    discardBursts();
}

void StageSolver::discardCards() {
    // The list is swapped out first, so m_cards is already empty while the cards are being
    // discarded.
    std::vector<engine::RefPtr<Card_Info>> cards;
    cards.swap(m_cards);
    for (auto& card : cards)
        card->discard();
}

void StageSolver::discardBursts() {
    std::vector<engine::RefPtr<Card_Info>> cards;
    cards.swap(m_bursting);
    for (auto& card : cards)
        card->discard();
}

// Searches m_cards alone, so a card that is bursting counts as gone and cannot be chosen again.
Card_Info* StageSolver::getCardInfo(int row, int col) const {
    if (!m_boardActive) return nullptr;
    for (const auto& card : m_cards)
        if (card->m_row == row && card->m_col == col) return card.get();
    return nullptr;
}

void StageSolver::removeCard(int row, int col) {
    if (Card_Info* card = getCardInfo(row, col)) removeCard(card, kBurstDelay);
}

void StageSolver::removeCard(Card_Info* card, float delay) {
    auto it = std::find_if(m_cards.begin(), m_cards.end(), [card](const auto& c) { return c.get() == card; });
    if (it == m_cards.end()) return;
    // The reference moves to m_bursting before the slot is erased, which keeps the raw pointer
    // valid for explode() and for the caller.
    m_bursting.push_back(std::move(*it));
    m_cards.erase(it);
    card->explode(delay);
}

void StageSolver::cardBurstEnded(Card_Info* card) {
    for (auto* list : {&m_bursting, &m_cards}) {
        auto it = std::find_if(list->begin(), list->end(), [card](const auto& c) { return c.get() == card; });
        if (it == list->end()) continue;
        ++m_removedCards;
        engine::RefPtr<Card_Info> last = std::move(*it);
        list->erase(it);
        return; // `last` lets go of the card here
    }
}

// ---------------------------------------------------------------------------------------------
// Show all / hide all

void StageSolver::stageShowCard(int row, int col, bool all, float delay, float hold) {
    if (!all) {
        if (Card_Info* card = getCardInfo(row, col)) card->showCard(delay, hold);
        return;
    }
    // The timer callback receives just a float, so the hold time travels to showAllCards in this
    // member.
    m_showAllHold = std::max(hold, 0.0f);
    if (delay > 0)
        after(&StageSolver::showAllCards, delay);
    else
        showAllCards(0);
}

void StageSolver::stageHideCard(int row, int col, bool all, float delay) {
    if (!all) {
        if (Card_Info* card = getCardInfo(row, col)) card->hideCard(delay);
        return;
    }
    if (delay > 0)
        after(&StageSolver::hideAllCards, delay);
    else
        hideAllCards(0);
}

void StageSolver::showAllCards(float) {
    // Cancelling both timers lets the latest order win: a hide still pending cannot cut short the
    // cards shown now.
    cancel(&StageSolver::showAllCards);
    cancel(&StageSolver::hideAllCards);
    if (!m_boardActive) return;
    for (const auto& card : m_cards)
        card->showCard(0, m_showAllHold);
    clearSelections();
}

void StageSolver::hideAllCards(float) {
    cancel(&StageSolver::showAllCards);
    cancel(&StageSolver::hideAllCards);
    if (!m_boardActive) return;
    for (const auto& card : m_cards)
        card->hideCard(0);
    clearSelections();
}
