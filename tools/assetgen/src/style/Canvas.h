#pragma once
// One picture being drawn: an ARGB32 surface and its context, cleared to transparent.
#include <cairo.h>
#include <filesystem>

namespace assetgen::style {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void saveWebp(const std::filesystem::path& path, float quality = 92.f) const;
    void saveLossless(const std::filesystem::path& path) const;
    void savePng(const std::filesystem::path& path) const;

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace assetgen::style
