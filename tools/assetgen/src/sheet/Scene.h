#pragma once
// A tiny stand-in for the game's scene graph, enough to lay generated pictures out the way the
// game does: positions in the parent's space with the origin at its lower-left corner, y up,
// anchor points, scale, opacity. Used only by the mock-up.
#include "sheet/Picture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace assetgen::sheet {

struct Node {
    SurfacePtr picture;  // may be empty (a plain holder)
    double w = 0, h = 0; // content size (the picture's by default)
    double x = 0, y = 0, ax = 0.5, ay = 0.5, sx = 1, sy = 1, rotation = 0, opacity = 1;
    std::function<void(cairo_t*)> paint; // extra drawing in the node's own y-down space
    std::vector<std::unique_ptr<Node>> children;

    Node& add(std::unique_ptr<Node> child);
};

std::unique_ptr<Node> holder(double w, double h, double x = 0, double y = 0, double ax = 0, double ay = 0);
// Picture node; throws GenError when the file is missing.
std::unique_ptr<Node> sprite(const std::string& file, double x, double y, double ax = 0.5, double ay = 0.5);

// Draws the tree with the root's space mapped to a canvas of the given height (y flipped).
void drawScene(cairo_t* cr, const Node& root, double canvasHeight);

} // namespace assetgen::sheet
