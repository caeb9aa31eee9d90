#pragma once
// A player's identity as the application keeps it (this device's player and the opponent).
#include "util/UVarEncrypt.h"

#include <cstdint>
#include <memory>
#include <string>

class PlayerDataInfo {
public:
    PlayerDataInfo();
    virtual ~PlayerDataInfo();

    void init();
    // Copies the texts (unless `other` is this record) and the counts.
    void setUserInfo(const PlayerDataInfo& other);

    std::unique_ptr<UVarEncrypt> m_vars;
    std::string m_text1;
    std::string m_name;
    std::string m_text3;
    std::string m_text4;
    std::string m_country;
    int32_t m_wins = 0;
    int32_t m_draws = 0;
    int32_t m_losses = 0;
};
