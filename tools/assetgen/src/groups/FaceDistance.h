#pragma once
// How far apart two card faces of one theme are at the smallest board's card size (70 px): by colour
// (how their pixels spread over hue families) and by silhouette (how their outlines overlap). A pair
// a player can confuse is one that is close on both at once.
#include <array>
#include <cairo.h>
#include <string>
#include <vector>

namespace assetgen {

// One face, seen at 70 px: the face layer's coverage mask and its hue-family histogram.
struct FaceSample {
    std::string name;
    std::vector<float> mask;      // 70 x 70 alpha, 0..1
    std::vector<double> families; // share of the face's pixels in each hue family (sums to 1)
    // The same spread as a viewer with each of the three dichromacies sees it (Vision order).
    std::array<std::vector<double>, 3> seen;
    std::vector<float> badge; // the face's badge shape at 70 px, when it carries one
};

// Normal vision, then the three dichromacies, simulated with the full-severity matrices of
// Machado, Oliveira and Fernandes (2009) on linear RGB.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
const char* visionName(Vision v);

// Samples a face scaled to 70 px: the silhouette from `layer` (the face with its outline, ARGB32,
// transparent around it) and the colours from `picture` (the face without the outline, which every
// face shares and which would only pull their colours together).
FaceSample sampleFace(const std::string& name, cairo_surface_t* layer, cairo_surface_t* picture);

struct FacePair {
    std::string a, b;
    double colour = 0;     // 0 (same spread over hue families) .. 1 (no family in common)
    double silhouette = 0; // 1 - soft overlap of the two masks: 0 same outline .. 1 disjoint
    double badge = 0;      // as silhouette, for the two badge shapes (0 without badges)
    double score = 0;      // max(colour / kColour, silhouette / kSilhouette): below 1 the pair fails
};

// Below both of these a pair shares hue family and silhouette. Calibrated on pairs players confuse
// at 70 px, drawn the same way: a fox, a tiger and a lion face, a koala and an elephant face, a bear
// and a monkey face, a bell and a crown, a cookie and a croissant. Those measure at most 0.32 in
// colour (tiger / lion, grapes / blueberries) and at most 0.31 in silhouette among the pairs of one
// colour (bell / crown); both lines sit just above, at 0.35.
constexpr double kColour = 0.35;
constexpr double kSilhouette = 0.35;

// Every pair of the theme, closest (lowest score) first, by the colours `vision` sees. With
// `badges` the pair's badge shapes count as a third cue, measured as the silhouettes are and held
// to the same line: a player who cannot tell the colours apart compares the corners.
std::vector<FacePair> facePairs(const std::vector<FaceSample>& faces, Vision vision = Vision::Normal,
                                bool badges = false);

// 1 - soft overlap of two masks of one size.
double maskDistance(const std::vector<float>& a, const std::vector<float>& b);

} // namespace assetgen
