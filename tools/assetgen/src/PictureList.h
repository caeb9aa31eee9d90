#pragma once
// The list of pictures the game opens by name, written beside the assets so that the game's data
// check and the asset tests read the one list the generator made, and adding a picture is one
// change here.
#include <filesystem>

namespace assetgen {

// Writes ASSETS/pictures.lst from the pictures under ASSETS/gfx/game: "n PATH" for one drawn
// for every language (small/), "w PATH" for one drawn in every language directory (it has words),
// "k PATH" for one drawn for Korean only. Sorted by path; the same pictures give the same bytes.
// False with `why` when a picture lies in some language directories but not all.
bool writePictureList(const std::filesystem::path& assets, std::string& why);

} // namespace assetgen
