#pragma once
// A hidden 720 x 1280 window with an accelerated renderer, for the benches' GPU frame figures.
// The software driver the test environment forces is lifted for it; SDL's video starts with the
// window and ends when it goes, after everything drawn with it.
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

class AcceleratedWindow {
public:
    AcceleratedWindow() {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const char* forced = std::getenv("SDL_RENDER_DRIVER");
        if (forced && std::string(forced) == "software") unsetenv("SDL_RENDER_DRIVER");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        m_video = true;
        m_window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
        renderer = m_window ? engine::SdlRenderer::createForWindow(m_window, false) : nullptr;
        if (!renderer || !renderer->isAccelerated()) {
            renderer.reset();
            error = "no accelerated renderer";
            return;
        }
        // The renderer's context is current on this thread.
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (!finish) error = "no glFinish in the GL library";
    }
    ~AcceleratedWindow() {
        renderer.reset();
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    AcceleratedWindow(const AcceleratedWindow&) = delete;
    AcceleratedWindow& operator=(const AcceleratedWindow&) = delete;

    // Empty when the renderer and glFinish are there; otherwise why the figure is skipped.
    std::string error;
    // Handed to the Director by the bench.
    std::unique_ptr<engine::SdlRenderer> renderer;
    // Waits for the GPU, so a frame's time includes its drawing.
    void (*finish)() = nullptr;

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
};
