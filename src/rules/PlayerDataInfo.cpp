/*
 * Resets or copies a player's identity by assigning only the PlayerIdentity part, which leaves
 * m_vars in place.
 */
#include "rules/PlayerDataInfo.h"

PlayerDataInfo::PlayerDataInfo() : m_vars(std::make_unique<UVarEncrypt>()) {}

PlayerDataInfo::~PlayerDataInfo() = default;

void PlayerDataInfo::init() {
    static_cast<PlayerIdentity&>(*this) = PlayerIdentity();
}

void PlayerDataInfo::setUserInfo(const PlayerDataInfo& other) {
    static_cast<PlayerIdentity&>(*this) = other;
}
