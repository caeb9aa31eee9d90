#pragma once
// The one text size of the pause menu's and the options panel's labels in a language: the size at
// which the longest of them fits, so every label of the column shrinks alike.
#include "Registry.h"

#include <string>

namespace assetgen::style {

// The words of every label drawn on the menu plate (data/words_play.tsv and the privacy label of
// data/words_title.tsv), measured in the label style at 44 px in the 286 x 68 room beside an icon.
double menuLabelSize(const Context& ctx, const std::string& lang);

} // namespace assetgen::style
