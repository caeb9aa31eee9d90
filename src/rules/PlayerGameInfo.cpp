/*
 * Runs one seat's countdown: resetGameTime starts it, checkGameTime advances it, and the queries
 * subtract the used time from the limit.
 */
#include "rules/PlayerGameInfo.h"

#include "rules/PlayerDataInfo.h"

#include <algorithm>

void PlayerGameInfo::setUserInfo(const PlayerDataInfo& info) {
    static_cast<PlayerIdentity&>(*this) = info;
}

void PlayerGameInfo::init() {
    *this = PlayerGameInfo();
}

void PlayerGameInfo::initGameTime() {
    m_elapsed = 0;
    m_clockRunning = false;
}

void PlayerGameInfo::resetGameTime(float limit) {
    m_elapsed = 0;
    m_limit = limit;
    m_clockRunning = true;
}

void PlayerGameInfo::addGameTime(float seconds) {
    // Giving back 20 s after 12 s of use leaves 0 used, not -8.
    m_elapsed = std::max(m_elapsed - seconds, 0.0f);
}

bool PlayerGameInfo::checkGameTime(int id, float dt) {
    if (id != m_playerId || !m_clockRunning) return true;
    m_elapsed += dt;
    // Timeout is reported once: the clock stops here, and later calls return true.
    if (m_elapsed >= m_limit) {
        m_clockRunning = false;
        m_elapsed = m_limit;
        return false;
    }
    return true;
}

float PlayerGameInfo::getRemainTime(int id) const {
    if (id != m_playerId || m_limit == 0) return m_limit;
    return m_limit - m_elapsed;
}

float PlayerGameInfo::getRemainTimePercent(int id) const {
    // Also keeps a zero limit out of the division below.
    if (id != m_playerId || m_limit == 0) return 1.0f;
    return (m_limit - m_elapsed) / m_limit;
}
