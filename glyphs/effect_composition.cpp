#include "glyphs/effect_composition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zep {
namespace {

std::uint8_t RoundedByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// The weights of a Gaussian of `radius` pixels either side, summing to 1.
std::vector<float> GaussianWeights(std::int32_t radius) {
  const float sigma = static_cast<float>(radius) / 2.0f;
  std::vector<float> weights(static_cast<std::size_t>(2 * radius + 1));
  float sum = 0.0f;
  for (std::int32_t i = -radius; i <= radius; ++i) {
    const float weight = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
    weights[static_cast<std::size_t>(i + radius)] = weight;
    sum += weight;
  }
  for (float& weight : weights) weight /= sum;
  return weights;
}

// One pass of the blur along rows (`step` 1) or columns (`step` width), from
// `source` into `target`; `count` pixels along the pass, `lines` passes.
void BlurPass(const std::vector<float>& source, std::vector<float>& target, const std::vector<float>& weights,
              std::uint32_t count, std::uint32_t lines, std::size_t step, std::size_t lineStep) {
  const auto radius = static_cast<std::int64_t>(weights.size() / 2);
  for (std::uint32_t line = 0; line < lines; ++line) {
    const std::size_t base = line * lineStep;
    for (std::int64_t i = 0; i < count; ++i) {
      float sum = 0.0f;
      const std::int64_t first = std::max<std::int64_t>(0, i - radius);
      const std::int64_t last = std::min<std::int64_t>(count - 1, i + radius);
      for (std::int64_t k = first; k <= last; ++k) {
        sum += source[base + static_cast<std::size_t>(k) * step] * weights[static_cast<std::size_t>(k - i + radius)];
      }
      target[base + static_cast<std::size_t>(i) * step] = sum;
    }
  }
}

std::uint8_t At(const CoverageLayer& layer, std::size_t index) {
  return layer.values.empty() ? 0 : layer.values[index];
}

}  // namespace

CoverageLayer EmptyLayer(std::uint32_t width, std::uint32_t height) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height, 0)};
}

void PlaceCoverage(const BitmapView& bitmap, std::int32_t x, std::int32_t y, CoverageLayer& layer) {
  // The bitmap columns that land in the layer.
  const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{x});
  const std::int64_t end = std::min<std::int64_t>(bitmap.width, std::int64_t{layer.width} - x);
  if (first >= end || bitmap.buffer == nullptr) return;
  for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
    const std::int64_t layerY = std::int64_t{y} + row;
    if (layerY < 0 || layerY >= layer.height) continue;
    // The layer's row, indexed from its own first column: a bitmap left of
    // the layer (x below 0) must not point before the layer's pixels.
    std::uint8_t* target = layer.values.data() + static_cast<std::size_t>(layerY) * layer.width;
    if (bitmap.format == BitmapFormat::Gray && bitmap.pitch > 0) {
      // The common case, a byte a pixel, without decoding each one.
      const std::uint8_t* source = bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
      for (std::int64_t column = first; column < end; ++column) {
        std::uint8_t& pixel = target[static_cast<std::size_t>(x + column)];
        pixel = std::max(pixel, source[column]);
      }
      continue;
    }
    for (std::int64_t column = first; column < end; ++column) {
      const auto at = static_cast<std::uint32_t>(column);
      std::uint8_t& pixel = target[static_cast<std::size_t>(x + column)];
      pixel = std::max(pixel, CoverageAt(bitmap, at, row));
    }
  }
}

CoverageLayer DilatedLayer(const CoverageLayer& layer, std::int32_t radius) {
  CoverageLayer grown = EmptyLayer(layer.width, layer.height);
  const auto w = static_cast<std::int64_t>(layer.width);
  const auto h = static_cast<std::int64_t>(layer.height);
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint8_t best = 0;
      for (std::int64_t dy = -radius; dy <= radius; ++dy) {
        for (std::int64_t dx = -radius; dx <= radius; ++dx) {
          // A disc: pixels whose centres lie within the radius.
          if (dx * dx + dy * dy > std::int64_t{radius} * radius) continue;
          const std::int64_t sx = x + dx;
          const std::int64_t sy = y + dy;
          if (sx >= 0 && sx < w && sy >= 0 && sy < h) best = std::max(best, layer.values[sy * w + sx]);
        }
      }
      grown.values[static_cast<std::size_t>(y * w + x)] = best;
    }
  }
  return grown;
}

CoverageLayer ShiftedLayer(const CoverageLayer& layer, std::int32_t dx, std::int32_t dy) {
  CoverageLayer moved = EmptyLayer(layer.width, layer.height);
  const auto w = static_cast<std::int64_t>(layer.width);
  const auto h = static_cast<std::int64_t>(layer.height);
  // The columns that stay in the layer, as target columns.
  const std::int64_t first = std::clamp<std::int64_t>(dx, 0, w);
  const std::int64_t end = std::clamp<std::int64_t>(w + dx, 0, w);
  if (first >= end) return moved;
  for (std::int64_t y = 0; y < h; ++y) {
    const std::int64_t from = y - dy;
    if (from < 0 || from >= h) continue;
    std::copy(layer.values.begin() + from * w + (first - dx), layer.values.begin() + from * w + (end - dx),
              moved.values.begin() + y * w + first);
  }
  return moved;
}

void BlurLayer(CoverageLayer& layer, std::int32_t radius) {
  if (radius <= 0 || layer.values.empty()) return;
  const std::vector<float> weights = GaussianWeights(radius);
  std::vector<float> source(layer.values.begin(), layer.values.end());
  std::vector<float> across(source.size());
  BlurPass(source, across, weights, layer.width, layer.height, 1, layer.width);
  BlurPass(across, source, weights, layer.height, layer.width, layer.width, 1);
  for (std::size_t i = 0; i < source.size(); ++i) layer.values[i] = RoundedByte(source[i]);
}

namespace {

// The glyph drawn white, as text glyphs are.
struct WhiteGlyph {
  const std::uint8_t* At(std::size_t) const { return kWhite; }
  static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
};

// The glyph drawn in its own straight colours, one RGBA pixel a layer pixel.
struct ColouredGlyph {
  const std::uint8_t* pixels;
  const std::uint8_t* At(std::size_t i) const { return pixels + i * 4; }
};

// The glyph, its colour from `glyphColour`, over the outline over the
// shadow.
template <typename GlyphColour>
std::vector<std::uint8_t> ComposeOver(const EffectLayers& layers, GlyphColour glyphColour) {
  const std::size_t count = layers.glyph.values.size();
  std::vector<std::uint8_t> pixels(count * 4);
  // The colour a pixel nothing covers takes.
  const Color lowest = !layers.shadow.values.empty()    ? layers.shadowColor
                       : !layers.outline.values.empty() ? layers.outlineColor
                                                        : Color{255, 255, 255, 255};
  const std::uint8_t outlined[4] = {layers.outlineColor.red, layers.outlineColor.green, layers.outlineColor.blue, 255};
  const std::uint8_t uncovered[4] = {lowest.red, lowest.green, lowest.blue, 0};
  const std::uint64_t shadowColour[3] = {layers.shadowColor.red, layers.shadowColor.green, layers.shadowColor.blue};
  const std::uint64_t outlineColour[3] = {layers.outlineColor.red, layers.outlineColor.green, layers.outlineColor.blue};
  const std::uint8_t* glyphs = layers.glyph.values.data();
  // An absent layer reads as 0 everywhere.
  const std::uint8_t* outlines = layers.outline.values.empty() ? nullptr : layers.outline.values.data();
  const std::uint8_t* shadows = layers.shadow.values.empty() ? nullptr : layers.shadow.values.data();
  std::uint8_t* pixel = pixels.data();
  for (std::size_t i = 0; i < count; ++i, pixel += 4) {
    const std::uint64_t glyph = glyphs[i];
    const std::uint64_t outline = outlines != nullptr ? outlines[i] : 0;
    const std::uint64_t shadow = shadows != nullptr ? shadows[i] : 0;
    // Most pixels are wholly one layer's, the glyph's or outside it the
    // outline's or the shadow's alone, or nothing's: they need no sums.
    const std::uint8_t* colour = glyphColour.At(i);
    if (glyph == 255) {
      std::memcpy(pixel, colour, 3);
      pixel[3] = 255;
      continue;
    }
    if (glyph == 0 && outline == 255) {
      std::memcpy(pixel, outlined, 4);
      continue;
    }
    if (glyph == 0 && outline == 0) {
      if (shadow == 0) {
        std::memcpy(pixel, uncovered, 4);
      } else {
        pixel[0] = layers.shadowColor.red;
        pixel[1] = layers.shadowColor.green;
        pixel[2] = layers.shadowColor.blue;
        pixel[3] = static_cast<std::uint8_t>(shadow);
      }
      continue;
    }
    if (outline == 255) {
      // The glyph's edge over the opaque outline, most of the rest: the
      // general sums below reduce to this, exactly, for every byte value.
      for (int c = 0; c < 3; ++c) {
        const std::uint64_t mixed = std::uint64_t{colour[c]} * glyph + outlineColour[c] * (255 - glyph);
        pixel[c] = static_cast<std::uint8_t>((2 * mixed + 255) / 510);
      }
      pixel[3] = 255;
      continue;
    }
    // Premultiplied sums in whole numbers, layer over layer, each step one
    // more factor of 255; turned straight and rounded to nearest at the end.
    // Coverage in 255ths cubed: the glyph over the outline over the shadow,
    // never 0 here, as the glyph or the outline covers the pixel.
    const std::uint64_t alpha = glyph * 255 * 255 + (outline * 255 + shadow * (255 - outline)) * (255 - glyph);
    for (int c = 0; c < 3; ++c) {
      const std::uint64_t below = outlineColour[c] * outline * 255 + shadowColour[c] * shadow * (255 - outline);
      const std::uint64_t premultiplied = std::uint64_t{colour[c]} * glyph * 255 * 255 + below * (255 - glyph);
      pixel[c] = static_cast<std::uint8_t>((premultiplied + alpha / 2) / alpha);
    }
    pixel[3] = static_cast<std::uint8_t>((alpha + 255 * 255 / 2) / (255 * 255));
  }
  return pixels;
}

}  // namespace

std::vector<std::uint8_t> ComposeColours(const EffectLayers& layers) { return ComposeOver(layers, WhiteGlyph{}); }

std::vector<std::uint8_t> ComposeColours(const EffectLayers& layers, const std::vector<std::uint8_t>& glyphColours) {
  return ComposeOver(layers, ColouredGlyph{glyphColours.data()});
}

std::vector<std::uint8_t> ComposeChannels(const EffectLayers& layers) {
  const std::size_t count = layers.glyph.values.size();
  std::vector<std::uint8_t> pixels(count * 4, 0);
  for (std::size_t i = 0; i < count; ++i) {
    pixels[i * 4] = layers.glyph.values[i];
    pixels[i * 4 + 3] = std::max(layers.glyph.values[i], At(layers.outline, i));
  }
  return pixels;
}

}  // namespace zep
