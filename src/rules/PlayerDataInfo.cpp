#include "rules/PlayerDataInfo.h"

PlayerDataInfo::PlayerDataInfo() : m_vars(std::make_unique<UVarEncrypt>()) {}

PlayerDataInfo::~PlayerDataInfo() = default;

void PlayerDataInfo::init() {
    m_text1.clear();
    m_name.clear();
    m_text3.clear();
    m_text4.clear();
    m_country.clear();
    m_wins = m_draws = m_losses = 0;
}

void PlayerDataInfo::setUserInfo(const PlayerDataInfo& other) {
    if (&other != this) {
        m_text1 = other.m_text1;
        m_name = other.m_name;
        m_text3 = other.m_text3;
        m_text4 = other.m_text4;
        m_country = other.m_country;
    }
    m_wins = other.m_wins;
    m_draws = other.m_draws;
    m_losses = other.m_losses;
}
