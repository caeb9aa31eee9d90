#pragma once
// The look every generated picture shares. Include this one header.
//
//   Palette.h    Rgb colours (0..1), the named palette (pal::cream, pal::coral, ...), mix/lighter/darker,
//                setSource(cr, rgb[, alpha]).
//   Canvas.h     Canvas(w, h): an ARGB32 surface with its cairo_t; saveWebp / saveLossless / savePng.
//   Shapes.h     Box {x, y, w, h} in Cairo's y-down space; roundedRect, star and circle paths,
//                fillVertical (two-stop gradient over a box), softGlow (radial light), gloss,
//                twinkle (a four-pointed sparkle).
//   Shadow.h     dropShadow(cr, pathFn, dx, dy, blur, rgb, alpha): a blurred copy of a path painted
//                below what comes next; blurSurface for any A8 or ARGB32 surface.
//   Plate.h      PlateStyle + drawPlate: a rounded panel with rim, gradient, gloss and shadow;
//                ButtonStyle + drawButton(cr, box, style, pressed): the same as a pressable button
//                (pressed sinks 3 px, darkens, loses most of its shadow); buttonStyle(colour) presets.
//   Presets.h    creamPlate / tintedPlate / darkInset plates, wordStyle / titleStyle text looks,
//                drawRibbon (a banner with folded tails) - use these so screens match.
//   Text.h       TextStyle + drawText(cr, lang, text, box, style): one word or line (or several lines
//                split by '\n') shaped by Pango for the language directory `lang` (the language is
//                set on the Pango context, so ja / kor / zh_tw get their own CJK faces), shrunk to fit
//                the box, with gradient fill, outline and shadow. Returns the size used. Throws
//                GenError when it cannot fit even at style.minSize.
//   Icons.h      drawIcon(cr, Icon::Close/Back/Home/Retry/Next/..., cx, cy, size): bold button glyphs.
//   Languages.h  kLanguageDirs (the 16 picture directories, "en" first), pangoLanguage(dir),
//                fontFamily(dir), langPicture(dir, rel) / smallPicture(rel) asset paths, and
//                requireFonts() which stops the run naming a missing font.
//   Words.h      Words::load(ctx, "data/words_x.tsv"): a table of translations, one row per key and one
//                column per language directory; get(key, lang) throws when a cell is missing, "|"
//                in a cell becomes a line break.
#include "style/Canvas.h"
#include "style/Icons.h"
#include "style/Languages.h"
#include "style/Palette.h"
#include "style/Plate.h"
#include "style/Presets.h"
#include "style/Shadow.h"
#include "style/Shapes.h"
#include "style/Text.h"
#include "style/Words.h"
