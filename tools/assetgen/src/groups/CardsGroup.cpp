// The cards: one back and four themes of 28 faces. Faces are vector emoji on a tinted card, each
// theme with its own ground colour, so a face reads by its colour and outline even at 70 px.
#include "Registry.h"
#include "groups/CardBadge.h"
#include "groups/FaceDistance.h"
#include "sources/EmojiSet.h"
#include "style/Style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace assetgen;
using namespace assetgen::style;

namespace {

constexpr int kCard = 200;
const Box kBody{4, 3, 192, 190}; // room for the card's own small shadow

struct Theme {
    Rgb top, bottom, rim;
    std::array<const char*, 28> faces;
};

// Picked so that no two faces of a theme share both their hue family and their silhouette at 70 px;
// the generator measures every pair (FaceDistance.h) and stops when one falls below the line.
const std::array<Theme, 4> kThemes = {{
    {hex(0xF3FBEA),
     hex(0xCFEDBB),
     hex(0x5FA845),
     {"panda",       "dog-face",       "pig-face",   "frog",     "unicorn", "tropical-fish",  "butterfly",
      "lady-beetle", "spouting-whale", "baby-chick", "cow-face", "snake",   "duck",           "peacock",
      "shark",       "jellyfish",      "t-rex",      "rooster",  "bird",    "hatching-chick", "squid",
      "skunk",       "scorpion",       "gorilla",    "seal",     "poodle",  "sauropod",       "deer"}},
    {hex(0xFFF6E6), hex(0xFFDDB5), hex(0xE58A35), {"red-apple", "banana",      "cherries",   "lemon",
                                                   "peach",     "pear",        "grapes",     "ear-of-corn",
                                                   "broccoli",  "eggplant",    "cupcake",    "lollipop",
                                                   "ice-cream", "green-apple", "coconut",    "french-fries",
                                                   "sushi",     "kiwi-fruit",  "rice-ball",  "bell-pepper",
                                                   "cooking",   "burrito",     "pea-pod",    "baguette-bread",
                                                   "cucumber",  "salt",        "shaved-ice", "oden"}},
    {hex(0xEEF7FF),
     hex(0xC3E1FA),
     hex(0x3C86D0),
     {"bus",
      "fire-engine",
      "police-car",
      "tractor",
      "locomotive",
      "airplane",
      "helicopter",
      "rocket",
      "sailboat",
      "ferris-wheel",
      "flying-saucer",
      "ambulance",
      "delivery-truck",
      "soccer-ball",
      "basketball",
      "teddy-bear",
      "drum",
      "game-die",
      "video-game",
      "roller-coaster",
      "tent",
      "sport-utility-vehicle",
      "tram",
      "yo-yo",
      "softball",
      "roller-skate",
      "articulated-lorry",
      "accordion"}},
    {hex(0xF7F0FF),
     hex(0xDDCDF8),
     hex(0x8A62C9),
     {"red-heart",
      "star",
      "rainbow",
      "snowflake",
      "fire",
      "four-leaf-clover",
      "cherry-blossom",
      "musical-note",
      "puzzle-piece",
      "alarm-clock",
      "magnet",
      "cactus",
      "snowman",
      "crystal-ball",
      "hourglass-done",
      "party-popper",
      "trophy",
      "cloud",
      "volcano",
      "snow-capped-mountain",
      "water-wave",
      "watch",
      "compass",
      "books",
      "yin-yang",
      "shooting-star",
      "heart-with-ribbon",
      "gear"}},
}};

// The card shape every face and the back share, with its soft shadow.
void cardBase(cairo_t* cr, Rgb top, Rgb bottom, Rgb rim) {
    PlateStyle s;
    s.top = top;
    s.bottom = bottom;
    s.rim = rim;
    s.rimWidth = 6;
    s.radius = 30;
    s.shadowDy = 3;
    s.shadowBlur = 4;
    s.shadowAlpha = 0.35;
    s.rimInnerAlpha = 0.9;
    drawPlate(cr, kBody, s);
}

// The share of the card tile a face covers, its outline included: large enough to read from across
// a 108-card board, small enough to leave the card's ground showing round it.
constexpr double kCoverage = 0.575;
constexpr double kOutline = 5;                   // px at 200, about 1.75 px at 70
const Box kFaceRoom = kBody.inset(3 + kOutline); // inside the rim

// A picture on a transparent tile.
struct Layer {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCard, kCard);
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer() { cairo_surface_destroy(s); }
};

struct Bounds {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, area = 0;
};

Bounds bounds(cairo_surface_t* s) {
    cairo_surface_flush(s);
    Bounds b;
    const unsigned char* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kCard; ++y)
        for (int x = 0; x < kCard; ++x) {
            double a = d[size_t(y) * stride + size_t(x) * 4 + 3] / 255.0;
            b.area += a;
            if (a < 0.1) continue;
            b.x0 = std::min(b.x0, double(x)), b.y0 = std::min(b.y0, double(y));
            b.x1 = std::max(b.x1, x + 1.0), b.y1 = std::max(b.y1, y + 1.0);
        }
    return b;
}

void renderEmoji(const EmojiSet& emoji, const std::string& name, cairo_surface_t* into, double size,
                 double cx, double cy) {
    cairo_t* cr = cairo_create(into);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    emoji.render(cr, name, cx - size / 2, cy - size / 2, size);
    cairo_destroy(cr);
}

// The face in the kit's style: a chocolate outline round the picture's silhouette, then the picture,
// then a sheen from the top left that only lands on the picture.
void styleFace(cairo_surface_t* picture, cairo_surface_t* into, const Bounds& b) {
    cairo_t* cr = cairo_create(into);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    setSource(cr, darker(pal::cocoa, 0.15));
    for (double r : {kOutline, kOutline * 0.5})
        for (int i = 0; i < 24; ++i) {
            double t = i * 2 * M_PI / 24;
            cairo_mask_surface(cr, picture, r * std::cos(t), r * std::sin(t));
        }
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_pattern_t* g =
        cairo_pattern_create_linear(b.x0, b.y0, b.x0 + (b.x1 - b.x0) * 0.6, b.y0 + (b.y1 - b.y0) * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_mask_surface(cr, picture, 0, 0);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
}

struct DrawnFace {
    double coverage = 0;
    FaceSample sample;
};

// Scales the picture until the styled face covers kCoverage of the tile (or fills the room inside
// the rim, whichever comes first), centres it on the card and draws it with its shadow.
DrawnFace face(const Context& ctx, const EmojiSet& emoji, const Theme& t, int theme, int index) {
    const std::string name = t.faces[size_t(index)];
    Layer picture, styled;
    double size = 150, cx = kBody.cx(), cy = kBody.cy();
    Bounds b;
    for (int pass = 0; pass < 5; ++pass) {
        renderEmoji(emoji, name, picture.s, size, cx, cy);
        b = bounds(picture.s);
        // Re-centre on the card by the picture's own extent, not its square.
        cx += kBody.cx() - (b.x0 + b.x1) / 2;
        cy += kBody.cy() - (b.y0 + b.y1) / 2;
        renderEmoji(emoji, name, picture.s, size, cx, cy);
        styleFace(picture.s, styled.s, b = bounds(picture.s));
        double cover = bounds(styled.s).area / (kCard * kCard);
        double grow = std::sqrt(kCoverage / cover);
        double fit = std::min(kFaceRoom.w / (b.x1 - b.x0), kFaceRoom.h / (b.y1 - b.y0));
        size *= std::min(grow, fit);
    }
    renderEmoji(emoji, name, picture.s, size, cx, cy);
    b = bounds(picture.s);
    styleFace(picture.s, styled.s, b);
    DrawnFace out{bounds(styled.s).area / (kCard * kCard), sampleFace(name, styled.s, picture.s)};

    Canvas c(kCard, kCard);
    cairo_t* cr = c.cr();
    cardBase(cr, t.top, t.bottom, t.rim);
    softGlow(cr, kBody.cx() - 20, kBody.cy() - 24, 90, pal::white, 0.7);
    // The soft shadow: the face's silhouette, blurred, a little below and right.
    {
        Layer shade;
        cairo_t* k = cairo_create(shade.s);
        setSource(k, pal::cocoa, 0.38);
        cairo_mask_surface(k, styled.s, 2, 4);
        cairo_destroy(k);
        blurSurface(shade.s, 4);
        cairo_set_source_surface(cr, shade.s, 0, 0);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, styled.s, 0, 0);
    cairo_paint(cr);
    c.saveWebp(ctx.out(smallPicture("card" + std::to_string(theme + 1) + "/card_" + std::to_string(index) +
                                    ".webp")),
               90.f);
    return out;
}

void back(const Context& ctx) {
    Canvas c(kCard, kCard);
    cairo_t* cr = c.cr();
    cardBase(cr, hex(0xFF9470), hex(0xE8487A), hex(0xB8325C));
    // A scatter of small stars and dots inside the rim, clipped to the card.
    cairo_save(cr);
    roundedRect(cr, kBody.inset(8), 22);
    cairo_clip(cr);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            double x = kBody.x + 4 + col * 27 + (row % 2) * 13.5, y = kBody.y + 4 + row * 27;
            if ((row + col) % 2) {
                cairo_new_path(cr);
                star(cr, x, y, 7, 3.2, 5, 0.2 * ((row * 7 + col) % 5));
                setSource(cr, pal::white, 0.22);
            } else {
                circle(cr, x, y, 2.6);
                setSource(cr, pal::sun, 0.35);
            }
            cairo_fill(cr);
        }
    cairo_restore(cr);
    gloss(cr, kBody.inset(8), 22, 0.22);
    // The emblem: a golden star on a cream medallion.
    double cx = kBody.cx(), cy = kBody.cy();
    dropShadow(
        cr, [&](cairo_t* k) { circle(k, cx, cy, 54); }, 0, 4, 8, hex(0x7A1E3E), 0.45);
    cairo_new_path(cr);
    circle(cr, cx, cy, 54);
    fillVertical(cr, centred(cx, cy, 108, 108), pal::paper, pal::sand);
    cairo_new_path(cr);
    circle(cr, cx, cy, 54);
    setSource(cr, hex(0xB8325C));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, cx, cy, 47);
    setSource(cr, pal::honey, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    dropShadow(
        cr, [&](cairo_t* k) { star(k, cx, cy + 2, 38, 17); }, 0, 2, 3, hex(0xA0522D), 0.5);
    cairo_new_path(cr);
    star(cr, cx, cy + 2, 38, 17);
    fillVertical(cr, centred(cx, cy, 80, 76), pal::sun, pal::orange);
    setSource(cr, hex(0xC8641E));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    star(cr, cx - 6, cy - 6, 12, 5.5);
    setSource(cr, pal::white, 0.45);
    cairo_fill(cr);
    c.saveWebp(ctx.out(smallPicture("game/card_back.webp")), 90.f);
}

// The 28 shape badges, one picture each, shared by every theme; returns their shapes at 70 px.
std::vector<std::vector<float>> badges(const Context& ctx) {
    std::vector<std::vector<float>> shapes;
    const int side70 = int(std::lround(kBadgeSide * 70.0 / kCard));
    for (int i = 0; i < kBadgeCount; ++i) {
        Canvas c(kBadgeSide, kBadgeSide);
        drawBadge(c.cr(), i, kBadgeSide / 2.0, kBadgeSide / 2.0, kBadgeSide / 2.0 - 1);
        c.saveWebp(ctx.out(smallPicture("badge/badge_" + std::to_string(i) + ".webp")), 90.f);
        shapes.push_back(badgeShapeMask(i, side70));
    }
    return shapes;
}

// With the shape badges on, every pair must still clear the line under each dichromacy.
void checkDichromacies(int theme, const std::vector<FaceSample>& samples, std::string& faults) {
    for (Vision v : {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        const auto bare = facePairs(samples, v, false);
        const auto marked = facePairs(samples, v, true);
        std::printf("  %s: closest without badges %s / %s %.2f; with badges %s / %s %.2f "
                    "(colour %.2f, silhouette %.2f, badge %.2f)\n",
                    visionName(v), bare[0].a.c_str(), bare[0].b.c_str(), bare[0].score, marked[0].a.c_str(),
                    marked[0].b.c_str(), marked[0].score, marked[0].colour, marked[0].silhouette,
                    marked[0].badge);
        for (const auto& p : marked)
            if (p.score < 1)
                faults += "card" + std::to_string(theme + 1) + " under " + visionName(v) + ": " + p.a +
                          " and " + p.b + " too alike even with their badges\n";
    }
}

void generate(const Context& ctx) {
    const EmojiSet& emoji = EmojiSet::get(ctx);
    back(ctx);
    const auto badgeShapes = badges(ctx);
    std::string faults;
    for (int t = 0; t < 4; ++t) {
        std::vector<FaceSample> samples;
        double lo = 1, hi = 0;
        for (int i = 0; i < 28; ++i) {
            DrawnFace f = face(ctx, emoji, kThemes[size_t(t)], t, i);
            lo = std::min(lo, f.coverage), hi = std::max(hi, f.coverage);
            // Compact faces reach kCoverage; long or spiky ones stop where they fill the room inside the
            // rim, which for the thinnest kept here is just over 40 %.
            if (f.coverage < 0.40 || f.coverage > 0.60)
                faults += "card" + std::to_string(t + 1) + " " + f.sample.name + " covers " +
                          std::to_string(int(f.coverage * 100)) + " % of its tile\n";
            f.sample.badge = badgeShapes[size_t(i)];
            samples.push_back(std::move(f.sample));
        }
        auto pairs = facePairs(samples);
        std::printf("card%d: faces cover %.1f-%.1f %% of the tile; closest pairs at 70 px "
                    "(colour / silhouette, score):\n",
                    t + 1, lo * 100, hi * 100);
        for (size_t i = 0; i < 5 && i < pairs.size(); ++i)
            std::printf("  %-22s %-22s %.2f / %.2f  %.2f\n", pairs[i].a.c_str(), pairs[i].b.c_str(),
                        pairs[i].colour, pairs[i].silhouette, pairs[i].score);
        for (const auto& p : pairs)
            if (p.score < 1)
                faults += "card" + std::to_string(t + 1) + ": " + p.a + " and " + p.b +
                          " share hue family and silhouette\n";
        checkDichromacies(t, samples, faults);
    }
    // The badges themselves: any two must differ in shape by the silhouette line.
    for (int i = 0; i < kBadgeCount; ++i)
        for (int j = i + 1; j < kBadgeCount; ++j)
            if (double d = maskDistance(badgeShapes[size_t(i)], badgeShapes[size_t(j)]); d < kSilhouette)
                faults += "badges " + std::to_string(i) + " and " + std::to_string(j) + " differ by only " +
                          std::to_string(d) + "\n";
    if (!faults.empty()) throw GenError("card faces too alike or badly sized:\n" + faults);
}

} // namespace

ASSETGEN_REGISTER("cards", generate);
