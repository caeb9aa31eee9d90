#pragma once
// A player's identity as the application keeps it (this device's player and the opponent).
#include "util/UVarEncrypt.h"

#include "rules/PlayerIdentity.h"

#include <cstdint>
#include <memory>
#include <string>

class PlayerDataInfo : public PlayerIdentity {
public:
    PlayerDataInfo();
    virtual ~PlayerDataInfo();

    void init();
    // Copies the texts and the counts (copying a record onto itself changes nothing).
    void setUserInfo(const PlayerDataInfo& other);

    std::unique_ptr<UVarEncrypt> m_vars;
};
