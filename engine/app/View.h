#pragma once
// The drawing surface: its frame size in window pixels, the design resolution the game is laid out
// in, and the policy that maps one onto the other. With stretch-to-fill the design area covers the
// whole frame, scaled independently in x and y; show-all keeps the aspect ratio and leaves bars.
//
// A view either owns an SDL window (the desktop game) or is headless (tests, benchmarks), in which
// case the frame is just a size.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

struct SDL_Window;

namespace engine {

enum class ResolutionPolicy { None, StretchToFill, ShowAll };

class View : public Ref {
public:
    // Opens a window of the given size (SDL video must be usable); null when it cannot be made.
    static View* createWithWindow(const std::string& title, int width, int height);
    static View* createHeadless(int width, int height);
    ~View() override;

    SDL_Window* getWindow() const { return m_window; }

    // Resizes the window too when the view owns one and its size differs.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    // The part of the design area that is on screen, and its lower-left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design area lies in the frame, in window pixels (origin top left).
    Rect getViewportRect() const;

    // Window pixels (origin top left, y down) to design pixels (origin lower left, y up), and back.
    Vec2 windowToDesign(const Vec2& windowPoint) const;
    Vec2 designToWindow(const Vec2& designPoint) const;

    void setTitle(const std::string& title);

    // Full screen at the desktop's resolution, or back to the window; headless views stay as
    // they are.
    void setFullscreen(bool on);
    bool isFullscreen() const;

private:
    View() = default;
    void updateScale();

    SDL_Window* m_window = nullptr;
    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::None;
    float m_scaleX = 1, m_scaleY = 1;
    Vec2 m_viewportOrigin; // window pixels, top left
};

} // namespace engine
