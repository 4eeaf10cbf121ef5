#pragma once

#include <cstdint>

#include "glyphs/glyph_style.h"
#include "texture/texture_image.h"

namespace zep {

// What one page channel holds, valued as BMFont's *Chnl fields value it.
enum class ChannelHolds : std::uint32_t {
  Glyph = 0,            // the glyph (its coverage, its field or its composed colour)
  Outline = 1,          // the outline's coverage
  GlyphAndOutline = 2,  // both, in one value
  Zero = 3,
  One = 4,
};

// What each channel of a page pixel holds.
struct PageChannelsHold {
  ChannelHolds alpha = ChannelHolds::Glyph;
  ChannelHolds red = ChannelHolds::One;
  ChannelHolds green = ChannelHolds::One;
  ChannelHolds blue = ChannelHolds::One;
};

// How the preview shows a page pixel.
enum class PageShading {
  AsStored,           // its colour over the canvas by its alpha
  GlyphOverOutline,   // red the glyph, drawn white, over alpha the outline, drawn in the outline colour
  DistanceField,      // alpha a distance field, drawn as an engine draws it (preview/field_shading)
  MultiChannelField,  // red, green, blue a multi-channel field: the median of the three drawn as a distance field
  MultiAndTrueField,  // the multi-channel field, and alpha a distance field, each drawn
};

// What the outputs and the preview know of a way of drawing glyphs: one
// record per mode, with no FreeType in it. The metrics writers, the preview
// and the page drawing read these; nothing else asks which mode is on.
struct GlyphModeFacts {
  PageChannelsHold channels;
  std::uint32_t glyphChannels = 15;  // the channels a glyph lies in, as BMFont's chnl (bits blue, green, red, alpha)
  std::uint32_t colourGlyphChannels = 15;  // the same for a colour glyph
  // A distance field's type word as the metrics name it ("sdf"); null for
  // pages that hold no field.
  const char* fieldType = nullptr;
  std::int32_t fieldSpread = 0;  // distance in pixels from the outline to the field's 0 and 255; 0 without a field
  std::int32_t fieldRange = 0;   // distance between the field's 0 and 255, as engines read it: twice the spread
  PageShading shading = PageShading::AsStored;
  GlyphInk ink = GlyphInk::Coverage;  // how the page drawing paints one-channel bitmaps
  bool smooth = true;                 // grey levels rather than one bit a pixel
  // Every page pixel starts white, whatever PageBackground says: a distance
  // field's pixels outside the glyphs still carry the field, and an engine
  // filters across them.
  bool whitePages = false;
  // Every page pixel starts as `background`, whatever PageBackground says: a
  // multi-channel field's pixels outside the glyphs lie far outside in
  // every channel.
  bool fixedBackground = false;
  Color background{0, 0, 0, 0};
  // The BMFont text form says which field the pages hold on a line of its
  // own (its readers that know such a field read it there).
  bool fieldLineInText = false;
  // What bits 1 and 2 of the binary metrics' flags (the second header
  // word) hold: 0 for no field or a one-channel one, 1 MSDF, 2 MTSDF.
  std::uint32_t binaryFieldKind = 0;
  // Pages deflated by runs alone (WriteFieldPngFile): the filtered bytes
  // of a field computed from the outline hold few longer repeats to search
  // for.
  bool runLengthPages = false;
};

// The facts of the mode `style` draws with.
GlyphModeFacts FactsOf(const GlyphStyle& style);
// The same with colour glyphs among the glyphs (`colourGlyphs`): the colour
// channels hold their colours, plain text glyphs lie in alpha alone (white),
// and colour glyphs in all four channels. Colour is drawn only in the
// coverage styles, plain or composed (ColourFontsAllowed).
GlyphModeFacts FactsOf(const GlyphStyle& style, bool colourGlyphs);

// BMFont's value of what a channel holds.
inline std::uint32_t BMFontChannelValue(ChannelHolds holds) { return static_cast<std::uint32_t>(holds); }

}  // namespace zep
