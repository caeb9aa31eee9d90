#pragma once
// How tall the letters on each picture are, so a run can refuse words too small to read on a
// phone. drawText notes every text it draws; saving a canvas files those notes under its path.
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::style {

// The letter height (cap height, or the body of a consonant in scripts without capitals) of a
// text drawn for language directory `lang`.
void noteLetterHeight(const std::string& lang, double px);
// Files the notes taken since the last save under `path`; a picture without words files nothing.
void notePictureSaved(const std::filesystem::path& path);

struct SmallLetters {
    std::string picture; // path as saved
    double px = 0;       // its smallest letters
};
// Every saved picture whose smallest letters are under `floorPx`, smallest first; paths that
// contain one of `exempt` are left out.
std::vector<SmallLetters> lettersUnder(double floorPx, const std::vector<std::string>& exempt);

} // namespace assetgen::style
