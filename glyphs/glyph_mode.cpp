/*
 * Picks the mode object that draws a style and answers yes-or-no questions about styles from the
 * same fields. The choice without a face is a chain of tests whose order matters. The choice with
 * a face builds that same mode first, then hands it to a colour mode when font and style both
 * permit colour.
 */
#include "glyphs/glyph_mode.h"

#include "glyphs/colour_mode.h"
#include "glyphs/composed_mode.h"
#include "glyphs/coverage_mode.h"
#include "glyphs/distance_field_mode.h"
#include "glyphs/monochrome_mode.h"
#include "glyphs/outline_field_mode.h"

namespace zep {
namespace {

// Whether coverage glyphs of the style are composed (grown by a border, or
// laid into other channels) rather than drawn as rendered.
bool IsComposed(const GlyphStyle& style) {
  const GlyphBorder& border = style.border;
  return style.channels != PageChannels::AlphaCoverage || border.left != 0 || border.top != 0 || border.right != 0 ||
         border.bottom != 0;
}

}  // namespace

std::unique_ptr<GlyphMode> MakeGlyphMode(const GlyphStyle& style) {
  // Field styles carry their spread in the border, so they must return before IsComposed, which
  // would claim them.
  if (style.rendering == GlyphRendering::DistanceField) return MakeDistanceFieldMode(style);
  if (style.rendering == GlyphRendering::MultiChannelField) return MakeOutlineFieldMode(style);
  // Tested ahead of Monochrome: a one-bit style with 1 pixel of padding gets the composed mode.
  if (IsComposed(style)) return MakeComposedMode(style);
  if (style.rendering == GlyphRendering::Monochrome) return MakeMonochromeMode(style);
  return MakeCoverageMode(style);
}

bool ColourFontsAllowed(const GlyphStyle& style) {
  return style.rendering == GlyphRendering::Coverage &&
         (style.channels == PageChannels::AlphaCoverage || style.channels == PageChannels::ComposedColour);
}

bool NeedsOutlines(const GlyphStyle& style) { return style.rendering == GlyphRendering::MultiChannelField; }

std::unique_ptr<GlyphMode> MakeGlyphMode(const GlyphStyle& style, const FontFace& face) {
  if (!face.HasColourGlyphs() || !ColourFontsAllowed(style)) return MakeGlyphMode(style);
  const ColourFont font{face.ColourStrikeScale(), !face.HasOutlines(), face.PaintedColourGlyphs()};
  return MakeColourMode(style, font, MakeGlyphMode(style));
}

}  // namespace zep
