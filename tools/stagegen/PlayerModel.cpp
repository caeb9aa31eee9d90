/*
 * Plays out one dealt board as a memory game and counts the cards turned until none are left. Each
 * turn first decides which remembered cards come to mind, takes a known pair if there is one, and
 * otherwise turns a card that did not come to mind and looks for its partner. Both cards then
 * enter memory, and a match leaves both the board and memory. The shared random generator drives
 * recall and picks, so the same seed, model and deal repeat the same game.
 */
#include "PlayerModel.h"

#include <algorithm>

namespace {

class Player {
public:
    Player(const PlayerModel& model, const std::vector<int>& kinds, std::mt19937& rng)
        : m_model(model), m_kinds(kinds), m_rng(rng), m_onBoard(kinds.size(), 1), m_recalled(kinds.size(), 0),
          m_remaining(static_cast<int>(kinds.size())) {}

    int play() {
        int turned = 0;
        while (m_remaining > 0) {
            turnPair();
            turned += 2;
        }
        return turned;
    }

private:
    // One turn: two cards face up, then a pair bursts or both turn back.
    void turnPair() {
        // Recall is rolled once per turn, so both choices below rest on the same set of remembered
        // cards.
        recallMemory();
        int first = -1, second = -1;
        if (!recalledPair(first, second)) {
            first = pickUnknown(-1);
            second = recalledOfKind(m_kinds[first], first);
            if (second < 0) second = pickUnknown(first);
        }
        // Seeing comes before matching, so even a matched pair can push out older cards: with 8
        // full slots, two new cards evict the two oldest, and a match then leaves 6.
        see(first);
        see(second);
        if (m_kinds[first] == m_kinds[second]) {
            m_onBoard[first] = m_onBoard[second] = 0;
            m_remaining -= 2;
            forget(first);
            forget(second);
        }
    }

    // Which remembered cards come to mind this turn.
    void recallMemory() {
        std::fill(m_recalled.begin(), m_recalled.end(), 0);
        // At full recall the test short-circuits and draws no random number.
        for (int card : m_memory)
            m_recalled[card] = m_model.recall >= 1.0 || m_chance(m_rng) < m_model.recall;
    }

    bool recalledPair(int& a, int& b) const {
        int byKind[64];
        std::fill(std::begin(byKind), std::end(byKind), -1);
        for (int card : m_memory) {
            if (!m_recalled[card]) continue;
            int& other = byKind[m_kinds[card] & 63];
            if (other >= 0) {
                a = other;
                b = card;
                return true;
            }
            other = card;
        }
        return false;
    }

    int recalledOfKind(int kind, int except) const {
        for (int card : m_memory) {
            if (card != except && m_recalled[card] && m_kinds[card] == kind) return card;
        }
        return -1;
    }

    // A card that does not come to mind; when every card does, any other card.
    int pickUnknown(int except) {
        m_candidates.clear();
        const int n = static_cast<int>(m_kinds.size());
        for (int i = 0; i < n; ++i) {
            if (m_onBoard[i] && i != except && !m_recalled[i]) m_candidates.push_back(i);
        }
        if (m_candidates.empty()) {
            for (int i = 0; i < n; ++i) {
                if (m_onBoard[i] && i != except) m_candidates.push_back(i);
            }
        }
        std::uniform_int_distribution<size_t> pick(0, m_candidates.size() - 1);
        return m_candidates[pick(m_rng)];
    }

    void see(int card) {
        // Dropping the old entry first moves a card seen again to the front instead of listing it
        // twice.
        forget(card);
        m_memory.insert(m_memory.begin(), card);
        m_recalled[card] = 1;
        if (m_model.memorySlots > 0 && static_cast<int>(m_memory.size()) > m_model.memorySlots) {
            // The flag must go with the slot, or pickUnknown would still treat the evicted card as
            // known.
            m_recalled[m_memory.back()] = 0;
            m_memory.pop_back();
        }
    }

    void forget(int card) {
        auto it = std::find(m_memory.begin(), m_memory.end(), card);
        if (it != m_memory.end()) m_memory.erase(it);
        m_recalled[card] = 0;
    }

    const PlayerModel& m_model;
    const std::vector<int>& m_kinds;
    std::mt19937& m_rng;
    std::uniform_real_distribution<double> m_chance{0.0, 1.0};
    std::vector<char> m_onBoard;
    std::vector<char> m_recalled;
    std::vector<int> m_memory; // most recent first
    std::vector<int> m_candidates;
    int m_remaining;
};

} // namespace

int playBoard(const PlayerModel& model, const std::vector<int>& kinds, std::mt19937& rng) {
    if (kinds.size() < 2) return 0;
    return Player(model, kinds, rng).play();
}
