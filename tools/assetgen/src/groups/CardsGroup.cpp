// The cards: one back and four themes of 28 faces. Faces are vector emoji on a tinted card, each
// theme with its own ground colour, so a face reads by its colour and outline even at 70 px.
#include "Registry.h"
#include "sources/EmojiSet.h"
#include "style/Style.h"

#include <array>
#include <cmath>

using namespace assetgen;
using namespace assetgen::style;

namespace {

constexpr int kCard = 200;
const Box kBody{4, 3, 192, 190}; // room for the card's own small shadow

struct Theme {
    Rgb top, bottom, rim;
    std::array<const char*, 28> faces;
};

// Picked so that no two faces of a theme share both their main colour and their outline.
const std::array<Theme, 4> kThemes = {{
    {hex(0xF3FBEA),
     hex(0xCFEDBB),
     hex(0x5FA845),
     {"dog-face",   "cat-face",    "rabbit-face",    "fox",      "bear",          "panda",       "koala",
      "tiger-face", "lion",        "cow-face",       "pig-face", "frog",          "monkey-face", "baby-chick",
      "penguin",    "owl",         "unicorn",        "octopus",  "tropical-fish", "turtle",      "snail",
      "butterfly",  "lady-beetle", "spouting-whale", "crab",     "hedgehog",      "elephant",    "flamingo"}},
    {hex(0xFFF6E6),
     hex(0xFFDDB5),
     hex(0xE58A35),
     {"red-apple",   "banana",   "grapes",     "watermelon",  "strawberry", "cherries",  "lemon",
      "pineapple",   "peach",    "pear",       "blueberries", "kiwi-fruit", "avocado",   "carrot",
      "ear-of-corn", "broccoli", "hot-pepper", "eggplant",    "mushroom",   "doughnut",  "birthday-cake",
      "cupcake",     "lollipop", "candy",      "cookie",      "pizza",      "hamburger", "croissant"}},
    {hex(0xEEF7FF),
     hex(0xC3E1FA),
     hex(0x3C86D0),
     {"sport-utility-vehicle",
      "bus",
      "fire-engine",
      "police-car",
      "racing-car",
      "tractor",
      "bicycle",
      "motor-scooter",
      "locomotive",
      "airplane",
      "helicopter",
      "rocket",
      "sailboat",
      "ship",
      "ferris-wheel",
      "flying-saucer",
      "ambulance",
      "delivery-truck",
      "kick-scooter",
      "canoe",
      "soccer-ball",
      "basketball",
      "guitar",
      "umbrella",
      "balloon",
      "wrapped-gift",
      "teddy-bear",
      "kite"}},
    {hex(0xF7F0FF),
     hex(0xDDCDF8),
     hex(0x8A62C9),
     {"red-heart", "star",         "sun-with-face", "crescent-moon", "rainbow",          "artist-palette",
      "snowflake", "high-voltage", "fire",          "droplet",       "four-leaf-clover", "cherry-blossom",
      "sunflower", "maple-leaf",   "gem-stone",     "crown",         "musical-note",     "light-bulb",
      "bell",      "key",          "anchor",        "puzzle-piece",  "alarm-clock",      "magnet",
      "cactus",    "palm-tree",    "snowman",       "ringed-planet"}},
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

void face(const Context& ctx, const EmojiSet& emoji, const Theme& t, int theme, int index) {
    Canvas c(kCard, kCard);
    cairo_t* cr = c.cr();
    cardBase(cr, t.top, t.bottom, t.rim);
    // A pale disc lifts the picture off the ground colour.
    softGlow(cr, kBody.cx(), kBody.cy(), 88, pal::white, 0.85);
    double size = 150;
    emoji.render(cr, t.faces[size_t(index)], kBody.cx() - size / 2, kBody.cy() - size / 2, size);
    c.saveWebp(ctx.out(smallPicture("card" + std::to_string(theme + 1) + "/card_" + std::to_string(index) +
                                    ".webp")),
               90.f);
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

void generate(const Context& ctx) {
    const EmojiSet& emoji = EmojiSet::get(ctx);
    back(ctx);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 28; ++i)
            face(ctx, emoji, kThemes[size_t(t)], t, i);
}

} // namespace

ASSETGEN_REGISTER("cards", generate);
