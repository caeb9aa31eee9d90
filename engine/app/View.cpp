#include "engine/app/View.h"
#include "util/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

namespace {

// A machine whose kernel offers no render node has no GPU for OpenGL: Mesa would draw with its
// CPU rasteriser, which loads a compiler of some 55 MB, keeps large buffers per frame and still
// draws the biggest board slower than SDL's own software renderer. Such a machine draws in
// software, and the window surface goes to the X server directly rather than through a GL
// texture. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment still win.
bool hasGpuRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

void chooseRenderDriver() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || hasGpuRenderNode()) return;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

} // namespace

View* View::createWithWindow(const std::string& title, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::warn("engine", "no video: %s", SDL_GetError());
        return nullptr;
    }
    chooseRenderDriver();
    // The window is made once with the flags its renderer will want and stays hidden until the
    // renderer exists: SDL would otherwise map it, replace it for OpenGL and map it again.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver || SDL_strncasecmp(driver, "opengl", 6) == 0) flags |= SDL_WINDOW_OPENGL;
    SDL_Window* w =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w && (flags & SDL_WINDOW_OPENGL))
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags & ~SDL_WINDOW_OPENGL);
    if (!w) {
        Log::warn("engine", "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    View* v = new View();
    v->m_window = w;
    v->m_frameSize = Size(static_cast<float>(width), static_cast<float>(height));
    v->m_designSize = v->m_frameSize;
    return autoreleased(v);
}

View* View::createHeadless(int width, int height) {
    View* v = new View();
    v->m_frameSize = Size(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    v->m_designSize = v->m_frameSize;
    return autoreleased(v);
}

View::~View() {
    if (m_window) SDL_DestroyWindow(m_window);
}

void View::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    m_frameSize = Size(width, height);
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (w != static_cast<int>(width) || h != static_cast<int>(height))
            SDL_SetWindowSize(m_window, static_cast<int>(width), static_cast<int>(height));
    }
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    updateScale();
}

void View::updateScale() {
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    m_viewportOrigin = Vec2();
    if (m_policy == ResolutionPolicy::ShowAll) {
        float s = std::min(m_scaleX, m_scaleY);
        m_scaleX = m_scaleY = s;
        m_viewportOrigin = Vec2((m_frameSize.width - m_designSize.width * s) / 2,
                                (m_frameSize.height - m_designSize.height * s) / 2);
    }
}

Size View::getVisibleSize() const {
    return m_designSize;
}

Vec2 View::getVisibleOrigin() const {
    return Vec2();
}

Rect View::getViewportRect() const {
    return Rect(m_viewportOrigin, Size(m_designSize.width * m_scaleX, m_designSize.height * m_scaleY));
}

Vec2 View::windowToDesign(const Vec2& p) const {
    float x = (p.x - m_viewportOrigin.x) / m_scaleX;
    float yDown = (p.y - m_viewportOrigin.y) / m_scaleY;
    return Vec2(x, m_designSize.height - yDown);
}

Vec2 View::designToWindow(const Vec2& p) const {
    return Vec2(p.x * m_scaleX + m_viewportOrigin.x,
                (m_designSize.height - p.y) * m_scaleY + m_viewportOrigin.y);
}

void View::setTitle(const std::string& title) {
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void View::setFullscreen(bool on) {
    if (!m_window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warn("engine", "cannot change full screen: %s", SDL_GetError());
}

bool View::isFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

} // namespace engine
