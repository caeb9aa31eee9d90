#pragma once
// The two seats of a game, the play screen's state number, whose turn it is and how the
// match stands.
#include "rules/PlayerGameInfo.h"

#include <array>
#include <memory>

class GameData {
public:
    GameData();
    virtual ~GameData();

    void init();
    void initGamedata();
    bool isMyturn() const;
    bool changeTurn();
    // `gameMode` is the play screen's mode (3 online). Returns whether seat 0 may open.
    bool gameStart(int gameMode);
    // Ends the match and stops both clocks; returns the outcome for seat 0.
    bool gameEnd();
    void destroy();

    // Seat 0 is this device's player (player 1), seat 1 the opponent (player 2).
    PlayerGameInfo* player(int seat) const { return m_players[seat & 1].get(); }

    std::array<std::unique_ptr<PlayerGameInfo>, 2> m_players;
    bool m_stateChanged = false;
    int m_state = 0;
    int m_savedState = 0;
    int m_turn = 0;
    bool m_matchEnded = false;
    bool m_matchWon = false;
    bool m_matchStarted = false;
    bool m_matchOver = false;
    bool m_giveUp = false;
    bool m_myRetry = false;
    bool m_oppRetry = false;
};
