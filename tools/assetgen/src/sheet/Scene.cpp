/*
 * Builds a tree of positioned nodes and paints it through cairo. holder and sprite make nodes, add
 * hands a node's ownership to its parent, and drawScene flips the canvas to y up before walking
 * the tree. A parent is painted before its children, so later nodes cover earlier ones.
 */
#include "sheet/Scene.h"

#include "Registry.h"

#include <cmath>

namespace assetgen::sheet {

Node& Node::add(std::unique_ptr<Node> child) {
    children.push_back(std::move(child));
    // The reference stays valid as more children are added: the vector moves the pointers, not the
    // nodes.
    return *children.back();
}

std::unique_ptr<Node> holder(double w, double h, double x, double y, double ax, double ay) {
    auto n = std::make_unique<Node>();
    n->w = w, n->h = h, n->x = x, n->y = y, n->ax = ax, n->ay = ay;
    return n;
}

std::unique_ptr<Node> sprite(const std::string& file, double x, double y, double ax, double ay) {
    auto n = std::make_unique<Node>();
    if (!std::filesystem::exists(file)) throw GenError("mock-up needs " + file);
    n->picture = loadPicture(file);
    n->w = cairo_image_surface_get_width(n->picture.get());
    n->h = cairo_image_surface_get_height(n->picture.get());
    n->x = x, n->y = y, n->ax = ax, n->ay = ay;
    return n;
}

static void drawNode(cairo_t* cr, const Node& n, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, n.x, n.y);
    // In a y-up space cairo's positive angles run counter-clockwise, so the minus makes positive
    // rotation clockwise.
    cairo_rotate(cr, -n.rotation * M_PI / 180);
    cairo_scale(cr, n.sx, n.sy);
    // From here the origin is the node's lower-left corner, which is where children measure from.
    cairo_translate(cr, -n.ax * n.w, -n.ay * n.h);
    double a = alpha * n.opacity;
    if ((n.picture || n.paint) && a > 0) {
        cairo_save(cr);
        // Pictures and paint callbacks draw y down; without this second flip they come out upside
        // down.
        cairo_translate(cr, 0, n.h);
        cairo_scale(cr, 1, -1);
        if (n.picture) {
            cairo_set_source_surface(cr, n.picture.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint_with_alpha(cr, a);
        }
        if (n.paint) {
            // Grouping lets overlapping strokes fade as one picture.
            cairo_push_group(cr);
            n.paint(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, a);
        }
        cairo_restore(cr);
    }
    // Opacity does not pass to children in the game, and neither does it here.
    for (auto& c : n.children)
        drawNode(cr, *c, alpha);
    cairo_restore(cr);
}

void drawScene(cairo_t* cr, const Node& root, double canvasHeight) {
    cairo_save(cr);
    cairo_translate(cr, 0, canvasHeight);
    cairo_scale(cr, 1, -1);
    drawNode(cr, root, 1);
    cairo_restore(cr);
}

} // namespace assetgen::sheet
