#pragma once
// The identity texts and match counts that a player record and a game seat both carry; the seat
// takes a copy of the record's at the start of a game.
#include <cstdint>
#include <string>

struct PlayerIdentity {
    std::string m_text1;
    std::string m_name;
    std::string m_text3;
    std::string m_text4;
    std::string m_country;
    int32_t m_wins = 0;
    int32_t m_draws = 0;
    int32_t m_losses = 0;
};
