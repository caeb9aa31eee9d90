#pragma once
// One seat of a game: a copy of the player's identity, the seat id and a countdown clock.
// Clock queries carry the asking seat's id; another seat's question gets a neutral answer.
#include "rules/PlayerIdentity.h"

#include <cstdint>
#include <string>

class PlayerDataInfo;

class PlayerGameInfo : public PlayerIdentity {
public:
    PlayerGameInfo() = default;
    virtual ~PlayerGameInfo() = default;

    void setUserInfo(const PlayerDataInfo& info);
    void init();

    void initGameTime();
    void resetGameTime(float limit);
    // Gives time back; the used time never goes below zero.
    void addGameTime(float seconds);
    // Advances the clock; false once the limit is reached (the clock then stops at the limit).
    bool checkGameTime(int id, float dt);
    float getRemainTime(int id) const;
    float getRemainTimePercent(int id) const;

    int m_playerId = 0;
    int m_isSecond = 0;
    bool m_clockRunning = false;
    float m_elapsed = 0;
    float m_limit = 0;
};
