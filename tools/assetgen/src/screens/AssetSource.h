#pragma once
// Pictures another group draws (card faces, the card back), read back so option buttons can show
// them. The current run's staging folder is looked at first, then the committed assets.
#include "Registry.h"

#include <cairo.h>
#include <string>

namespace assetgen::screens {

// An ARGB32 surface of the picture at `rel` below assets/ (e.g. "gfx/game/small/card1/card_0.webp"),
// or nullptr when neither place has it. The caller destroys the surface.
cairo_surface_t* loadGeneratedPicture(const Context& ctx, const std::string& rel);

} // namespace assetgen::screens
