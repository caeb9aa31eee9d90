// The window's events as a phone host would report them. SDL's event watch sees every event as
// it is queued, alongside the engine's own handling.
#include "host/DesktopHost.h"

#include "engine/app/Director.h"

#include <SDL.h>

void DesktopHost::attachWindow() {
    if (m_watchingWindow) return;
    SDL_AddEventWatch(&DesktopHost::watchEvent, this);
    m_watchingWindow = true;
}

void DesktopHost::detachWindow() {
    if (!m_watchingWindow) return;
    SDL_DelEventWatch(&DesktopHost::watchEvent, this);
    m_watchingWindow = false;
}

int DesktopHost::watchEvent(void* host, SDL_Event* event) {
    static_cast<DesktopHost*>(host)->onSdlEvent(*event);
    return 0;
}

void DesktopHost::onSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        onCloseRequested();
        break;
    case SDL_WINDOWEVENT:
        // On a desktop the game is in the background only when it cannot be seen: a click on
        // another window or Alt-Tab leaves it on show, and must not pause or give up a match.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN)
            onHidden();
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN)
            onRestored();
        break;
    case SDL_KEYDOWN:
        // While a name is typed, M is a letter.
        if (event.key.keysym.sym == SDLK_m && !event.key.repeat &&
            !engine::Director::getInstance()->wantsText())
            onMuteKey();
        break;
    default:
        break;
    }
}
