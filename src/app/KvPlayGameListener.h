#pragma once
// Receivers of game-service events decoded from host texts: the core, the title screen and the
// play screen. Every text handed over is a copy.
#include <string>

class KvPlayGameListener {
public:
    virtual ~KvPlayGameListener() = default;
    virtual void onLoginSuccess() = 0;
    virtual void onLoginFail() = 0;
    virtual void onLogoutSuccess() = 0;
    virtual void onLogoutFail() = 0;
    virtual void onLoginInvited() = 0;
    virtual void onInvited() = 0;
    virtual void onError(const std::string& text) = 0;
    virtual void onMessage(const std::string& text) = 0;
    virtual void onSetData(const std::string& text) = 0;
};
