#include "glyphs/glyph_mode_facts.h"

namespace zep {
namespace {

// What the pixels of a glyph are, by how they are made.
GlyphModeFacts PixelFacts(GlyphRendering rendering) {
  GlyphModeFacts facts;
  if (rendering == GlyphRendering::Monochrome) {
    facts.ink = GlyphInk::Mono;
    facts.smooth = false;
  }
  return facts;
}

// The glyph's coverage (or set bits) in alpha; colour white in the glyphs.
GlyphModeFacts CoverageFacts(const GlyphStyle& style) { return PixelFacts(style.rendering); }

// The signed distance field in alpha; colour white on every pixel.
GlyphModeFacts DistanceFieldFacts(const GlyphStyle& style) {
  GlyphModeFacts facts = PixelFacts(style.rendering);
  facts.fieldType = "sdf";
  facts.fieldSpread = style.spread;
  facts.fieldRange = 2 * style.spread;
  facts.shading = PageShading::DistanceField;
  facts.whitePages = true;
  facts.runLengthPages = style.fieldFromOutline;
  return facts;
}

// Red, green and blue the multi-channel field, alpha 255 (MSDF) or the
// signed distance (MTSDF): every channel holds the glyph but MSDF's alpha.
GlyphModeFacts MultiChannelFieldFacts(const GlyphStyle& style) {
  GlyphModeFacts facts = DistanceFieldFacts(style);
  const bool trueAlpha = style.channels == PageChannels::MultiAndTrueDistance;
  facts.fieldType = trueAlpha ? "mtsdf" : "msdf";
  facts.channels = {trueAlpha ? ChannelHolds::Glyph : ChannelHolds::One, ChannelHolds::Glyph, ChannelHolds::Glyph,
                    ChannelHolds::Glyph};
  facts.shading = trueAlpha ? PageShading::MultiAndTrueField : PageShading::MultiChannelField;
  facts.whitePages = false;
  facts.fixedBackground = true;
  facts.background = {0, 0, 0, static_cast<std::uint8_t>(trueAlpha ? 0 : 255)};
  facts.fieldLineInText = true;
  facts.binaryFieldKind = trueAlpha ? 2 : 1;
  facts.runLengthPages = true;
  return facts;
}

// Glyph over outline over shadow, straight, in every channel: a colour image
// to draw as it is. Not "glyph and outline" (2), which readers such as Godot
// 4's take for glyph and outline packed into 4 bits each.
GlyphModeFacts ComposedColourFacts(const GlyphStyle& style) {
  GlyphModeFacts facts = PixelFacts(style.rendering);
  facts.channels = {ChannelHolds::Glyph, ChannelHolds::Glyph, ChannelHolds::Glyph, ChannelHolds::Glyph};
  return facts;
}

// The glyph's coverage in red, the outline's (the glyph grown by its width)
// in alpha, for an engine to colour the two at run time.
GlyphModeFacts GlyphAndOutlineFacts(const GlyphStyle& style) {
  GlyphModeFacts facts = PixelFacts(style.rendering);
  facts.channels = {ChannelHolds::Outline, ChannelHolds::Glyph, ChannelHolds::Zero, ChannelHolds::Zero};
  facts.shading = PageShading::GlyphOverOutline;
  return facts;
}

}  // namespace

// Colour glyphs in their colours, straight, beside the text glyphs: every
// channel holds glyphs, and each glyph's chnl says which. A plain text glyph
// lies in alpha alone (white); a composed one in all four, as before.
GlyphModeFacts FactsOf(const GlyphStyle& style, bool colourGlyphs) {
  GlyphModeFacts facts = FactsOf(style);
  if (!colourGlyphs) return facts;
  facts.channels = {ChannelHolds::Glyph, ChannelHolds::Glyph, ChannelHolds::Glyph, ChannelHolds::Glyph};
  if (style.channels == PageChannels::AlphaCoverage) facts.glyphChannels = 8;
  facts.colourGlyphChannels = 15;
  return facts;
}

GlyphModeFacts FactsOf(const GlyphStyle& style) {
  switch (style.channels) {
    case PageChannels::AlphaDistance:
      return DistanceFieldFacts(style);
    case PageChannels::ComposedColour:
      return ComposedColourFacts(style);
    case PageChannels::GlyphAndOutline:
      return GlyphAndOutlineFacts(style);
    case PageChannels::MultiDistance:
    case PageChannels::MultiAndTrueDistance:
      return MultiChannelFieldFacts(style);
    case PageChannels::AlphaCoverage:
      break;
  }
  return CoverageFacts(style);
}

}  // namespace zep
