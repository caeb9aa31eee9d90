/*
 * Keeps the turn and the match flags for two seats; gameStart opens a match and gameEnd closes it.
 */
#include "rules/GameData.h"

namespace {
constexpr int kModeOnline = 3;
}

GameData::GameData() {
    init();
}

GameData::~GameData() = default;

void GameData::init() {
    // Replaces the seat objects, so pointers obtained from player() earlier are dead. New seats
    // both have m_playerId 0; the turn tests need distinct ids.
    m_players[0] = std::make_unique<PlayerGameInfo>();
    m_players[1] = std::make_unique<PlayerGameInfo>();
    m_stateChanged = false;
    m_state = m_savedState = m_turn = 0;
    m_matchEnded = m_matchWon = m_matchStarted = m_matchOver = false;
    m_giveUp = m_myRetry = m_oppRetry = false;
}

void GameData::initGamedata() {
    m_state = 0;
    m_matchStarted = false;
    m_matchOver = false;
}

bool GameData::isMyturn() const {
    return m_players[0] && m_turn == m_players[0]->m_playerId;
}

bool GameData::changeTurn() {
    // Flips between 0 and 1, the values the seats' m_playerId must use.
    m_turn ^= 1;
    return true;
}

bool GameData::gameStart(int gameMode) {
    m_giveUp = m_myRetry = m_oppRetry = false;
    m_matchStarted = true;
    m_matchOver = false;
    if (gameMode == kModeOnline || !m_players[1]) return true;
    return m_turn != m_players[1]->m_playerId;
}

bool GameData::gameEnd() {
    // m_matchWon is only read here, so the outcome must be set before this call.
    m_matchEnded = true;
    m_matchOver = true;
    m_matchStarted = false;
    m_giveUp = m_myRetry = m_oppRetry = false;
    for (auto& seat : m_players) {
        if (seat) seat->initGameTime();
    }
    return m_matchWon;
}

void GameData::destroy() {
    m_players[0].reset();
    m_players[1].reset();
}
