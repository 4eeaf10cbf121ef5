#include "glyphs/colour_mode.h"

#include FT_COLOR_H

#include <algorithm>
#include <cstring>
#include <utility>

#include "glyphs/area_scaling.h"
#include "glyphs/effect_composition.h"
#include "glyphs/pixel_glyph.h"

namespace zep {
namespace {

bool IsColourBitmap(const FT_GlyphSlot slot) {
  return slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
}

// What the colour layers of the loaded glyph are.
enum class Layers {
  None,     // an outline or bitmap of its own
  Drawn,    // layers FreeType composes
  Broken,   // a layer names a glyph or a colour the font does not have
  TooMany,  // more than kMaxColourLayers
};

Layers LayersOf(const FT_GlyphSlot slot) {
  FT_LayerIterator iterator{};
  FT_UInt layerGlyph = 0;
  FT_UInt colourIndex = 0;
  std::uint32_t count = 0;
  while (FT_Get_Color_Glyph_Layer(slot->face, slot->glyph_index, &layerGlyph, &colourIndex, &iterator)) {
    if (iterator.num_layers > kMaxColourLayers) return Layers::TooMany;
    ++count;
  }
  // FreeType stops at a layer naming a glyph or colour the font lacks.
  if (count < iterator.num_layers) return Layers::Broken;
  return count > 0 ? Layers::Drawn : Layers::None;
}

// An SVG glyph cannot be drawn without an SVG renderer: its outline, where
// the font has one, is loaded in its place.
bool LoadOutlineInsteadOfSvg(FT_GlyphSlot slot, FT_Int32 flags) {
  if (slot->format != FT_GLYPH_FORMAT_SVG) return true;
  return FT_Load_Glyph(slot->face, slot->glyph_index, flags) == 0 && slot->format != FT_GLYPH_FORMAT_SVG;
}

// A strike's measure in whole pixels, scaled by numerator / denominator
// and rounded to nearest, as hinting rounds a text glyph's advance: the
// scaled bitmap starts at its exact corner, so the nearest pixel places it
// best.
std::int32_t ScaledRounded(std::int64_t pixels, StrikeScale scale) {
  const std::int64_t twice = 2 * pixels * scale.numerator;
  const std::int64_t denominator = 2 * static_cast<std::int64_t>(scale.denominator);
  const std::int64_t shifted = twice + scale.denominator;  // + half, before the floor division
  return static_cast<std::int32_t>(shifted >= 0 ? shifted / denominator
                                                : -((-shifted + denominator - 1) / denominator));
}

std::uint32_t ScaledUp(std::uint32_t value, StrikeScale scale) {
  return static_cast<std::uint32_t>((std::uint64_t{value} * scale.numerator + scale.denominator - 1) /
                                    scale.denominator);
}

// FreeType's premultiplied BGRA bitmap as rows without padding; channels
// are swapped only once the image is scaled, on fewer pixels.
FourChannelImage BgraOf(const FT_Bitmap& bitmap) {
  FourChannelImage image{bitmap.width, bitmap.rows, {}};
  const std::size_t rowBytes = std::size_t{bitmap.width} * 4;
  image.pixels.resize(rowBytes * bitmap.rows);
  for (std::uint32_t y = 0; y < bitmap.rows; ++y) {
    const std::int64_t rowOffset = bitmap.pitch >= 0
                                       ? std::int64_t{y} * bitmap.pitch
                                       : (std::int64_t{bitmap.rows} - 1 - y) * -std::int64_t{bitmap.pitch};
    std::memcpy(image.pixels.data() + y * rowBytes, bitmap.buffer + rowOffset, rowBytes);
  }
  return image;
}

void SwapRedAndBlue(FourChannelImage& image) {
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
}

// The text colour of layers drawn in it (palette index 0xFFFF): white, as
// text glyphs are.
void UseWhiteText(const FT_Face face) {
  const FT_Color white{255, 255, 255, 255};
  FT_Palette_Set_Foreground_Color(face, white);
}

bool HasBorder(const GlyphBorder& border) {
  return border.left != 0 || border.top != 0 || border.right != 0 || border.bottom != 0;
}

class ColourMode : public GlyphMode {
 public:
  ColourMode(const GlyphStyle& style, const ColourFont& font, std::unique_ptr<GlyphMode> textMode)
      : scale_(font.scale),
        hinting_(style.hinting),
        bitmapsOnly_(font.bitmapsOnly),
        painted_(font.paintedGlyphs),
        border_(style.border),
        effects_(style.effects),
        text_(std::move(textMode)) {}

  FT_Int32 LoadFlags(Hinting hinting) const override { return HintingFlagsOf(hinting) | FT_LOAD_COLOR; }
  // A strike's size and placement without decoding its image, which
  // rendering decodes again anyway. Only for a font of strikes alone: an
  // outline font's colour layers cannot be drawn from such a load.
  FT_Int32 MeasureLoadFlags(Hinting hinting) const override {
    return LoadFlags(hinting) | (bitmapsOnly_ ? FT_LOAD_BITMAP_METRICS_ONLY : 0);
  }

  bool Measure(FT_GlyphSlot slot, PageLimit page, GlyphMetrics& metrics) const override {
    if (IsColourBitmap(slot)) {
      if (std::uint64_t{slot->bitmap.width} * slot->bitmap.rows > kMaxStrikeImagePixels) return false;
      metrics.width = ScaledUp(slot->bitmap.width, scale_);
      metrics.height = ScaledUp(slot->bitmap.rows, scale_);
      // A strike's advance is whole pixels.
      metrics.advance = static_cast<std::uint32_t>(std::max(0, ScaledRounded(slot->metrics.horiAdvance >> 6, scale_)));
      metrics.bearingX = ScaledRounded(slot->bitmap_left, scale_);
      metrics.bearingY = ScaledRounded(slot->bitmap_top, scale_);
      metrics.colour = true;
      Grow(metrics, border_);
      return true;
    }
    const bool svg = slot->format == FT_GLYPH_FORMAT_SVG;
    if (!LoadOutlineInsteadOfSvg(slot, HintingFlagsOf(hinting_))) return false;
    const Layers layers = LayersOf(slot);
    if (layers == Layers::Broken || layers == Layers::TooMany) return false;
    // The layers' union can be larger than the base glyph's box: only a
    // render tells, once the base glyph's box is known to fit the page.
    const bool fits = slot->bitmap.width < page.width && slot->bitmap.rows < page.height;
    if (layers != Layers::Drawn || !fits) {
      if (!text_->Measure(slot, page, metrics)) return false;
      metrics.colourLost = svg || HasPaintGraph(slot);
      return true;
    }
    UseWhiteText(slot->face);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    metrics.width = slot->bitmap.width;
    metrics.height = slot->bitmap.rows;
    metrics.advance = static_cast<std::uint32_t>(slot->metrics.horiAdvance >> 6);
    metrics.bearingX = slot->bitmap_left;
    metrics.bearingY = slot->bitmap_top;
    metrics.colour = slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    Grow(metrics, border_);
    return true;
  }

  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override {
    if (IsColourBitmap(slot)) {
      if (std::uint64_t{slot->bitmap.width} * slot->bitmap.rows > kMaxStrikeImagePixels) return false;
      return Keep(AreaScaled(BgraOf(slot->bitmap), scale_.numerator, scale_.denominator), bitmap);
    }
    if (!LoadOutlineInsteadOfSvg(slot, HintingFlagsOf(hinting_))) return false;
    const Layers layers = LayersOf(slot);
    if (layers == Layers::Broken || layers == Layers::TooMany) return false;
    if (layers != Layers::Drawn) return text_->Render(slot, bitmap);
    UseWhiteText(slot->face);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) return Keep(BgraOf(slot->bitmap), bitmap);
    bitmap = ViewOf(slot->bitmap);
    return true;
  }

 private:
  // A gradient glyph (COLR version 1), whose paint graph FreeType does not
  // draw: its outline is drawn instead.
  bool HasPaintGraph(const FT_GlyphSlot slot) const {
    return std::binary_search(painted_.begin(), painted_.end(), slot->glyph_index);
  }

  // Premultiplied BGRA made straight RGBA, as the page stores it, and
  // composed over the style's outline and shadow; the view reads the kept
  // pixels.
  bool Keep(FourChannelImage image, BitmapView& bitmap) {
    SwapRedAndBlue(image);
    Unpremultiply(image);
    if (HasBorder(border_) && image.width > 0 && image.height > 0) {
      ComposeWithEffects(image);
    } else {
      BleedIntoTransparent(image);
      rendered_ = std::move(image);
    }
    bitmap = {rendered_.width, rendered_.height, static_cast<std::int32_t>(rendered_.width * 4), BitmapFormat::Rgba,
              rendered_.pixels.data()};
    return true;
  }

  // The glyph's alpha is its coverage layer, from which the outline grows
  // and the shadow falls, as for a bitmap glyph of a text font.
  void ComposeWithEffects(const FourChannelImage& glyph) {
    EffectLayers layers;
    layers.glyph = EmptyLayer(glyph.width + border_.left + border_.right, glyph.height + border_.top + border_.bottom);
    std::vector<std::uint8_t> colours(layers.glyph.values.size() * 4, 0);
    for (std::uint32_t y = 0; y < glyph.height; ++y) {
      const std::size_t from = std::size_t{y} * glyph.width * 4;
      const std::size_t to = (std::size_t{y} + border_.top) * layers.glyph.width + border_.left;
      std::memcpy(&colours[to * 4], &glyph.pixels[from], std::size_t{glyph.width} * 4);
      for (std::uint32_t x = 0; x < glyph.width; ++x) layers.glyph.values[to + x] = glyph.pixels[from + x * 4 + 3];
    }
    if (effects_.outlineQuarters > 0) {
      layers.outline = DilatedLayer(layers.glyph, OutlinePixels(effects_));
      layers.outlineColor = effects_.outlineColor;
    }
    if (effects_.shadow) {
      const CoverageLayer& silhouette = layers.outline.values.empty() ? layers.glyph : layers.outline;
      layers.shadow = ShiftedLayer(silhouette, effects_.shadowX, effects_.shadowY);
      BlurLayer(layers.shadow, effects_.shadowBlur);
      layers.shadowColor = effects_.shadowColor;
    }
    rendered_ = {layers.glyph.width, layers.glyph.height, ComposeColours(layers, colours)};
  }

  StrikeScale scale_;
  Hinting hinting_;
  bool bitmapsOnly_;
  std::vector<std::uint32_t> painted_;  // the gradient glyphs, ascending
  GlyphBorder border_;
  GlyphEffects effects_;
  std::unique_ptr<GlyphMode> text_;  // the style's own mode, for the glyphs without colour
  FourChannelImage rendered_;
};

}  // namespace

std::unique_ptr<GlyphMode> MakeColourMode(const GlyphStyle& style, const ColourFont& font,
                                          std::unique_ptr<GlyphMode> textMode) {
  return std::make_unique<ColourMode>(style, font, std::move(textMode));
}

}  // namespace zep
