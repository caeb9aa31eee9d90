#pragma once
// The shape badges of the colour-blind option: one of 28 dark shapes on a white disc, drawn in a
// corner of a card face, so two kinds differ by shape even where their colours look alike.
#include <cairo.h>
#include <vector>

namespace assetgen {

constexpr int kBadgeCount = 28;
// The badge picture's side, at the 200 px card: it sits inside the rim's rounded corner.
constexpr int kBadgeSide = 52;

// Draws badge `index` (0-27) centred at (cx, cy) with radius r.
void drawBadge(cairo_t* cr, int index, double cx, double cy, double r);

// The badge's inner shape alone, as a side x side alpha mask (0..1): what tells badges apart.
std::vector<float> badgeShapeMask(int index, int side);

} // namespace assetgen
