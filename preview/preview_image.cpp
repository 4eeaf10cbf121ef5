#include "preview/preview_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "glyphs/glyph_mode_facts.h"
#include "preview/field_shading.h"
#include "texture/png_writer.h"
#include "texture/texture_image.h"

namespace zep {
namespace {

// A distance field bake's preview adds a copy of the text this many times
// larger; a multi-channel one also one at kCornerScale, where corners show
// what the extra channels buy.
constexpr std::int64_t kFieldScale = 4;
constexpr std::int64_t kCornerScale = 8;

// A glyph's pixels: the page's colour and alpha over its bitmap's rectangle,
// as the preview draws them.
struct GlyphAlpha {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;   // rows from the top
  std::vector<std::uint8_t> alpha;  // the page's alpha alone, rows from the top
};
using GlyphAlphas = std::map<const CharacterInfo*, GlyphAlpha>;  // by the record in the character table

// How page pixels are shown: the mode's shading and what it reads.
struct Shading {
  PageShading kind = PageShading::AsStored;
  std::int32_t fieldSpread = 0;
  Color outlineColor;
  bool premultiplied = false;  // page colours multiplied by alpha
};

Shading ShadingOf(const GlyphStyle& style) {
  const GlyphModeFacts facts = FactsOf(style);
  return {facts.shading, facts.fieldSpread, style.effects.outlineColor, style.premultiplied};
}

// Records whose bitmaps the text draws, grouped by page.
using GlyphsByPage = std::map<std::uint32_t, std::vector<const CharacterInfo*>>;

// What the first walk through the text learns besides the layout.
class Survey {
 public:
  void Note(const PlacedCharacter& placed) {
    if (placed.record == nullptr) {
      if (missingSeen_.insert(placed.code).second) missing_.push_back(placed.code);
      return;
    }
    const CharacterInfo& record = *placed.record;
    if (record.width == 0 || record.height == 0) return;  // nothing to draw, no page needed
    drawnArea_ += std::uint64_t{record.width} * record.height;
    if (drawnSeen_.insert(&record).second) byPage_[record.texturePage].push_back(&record);
  }

  std::vector<std::uint32_t>& Missing() { return missing_; }
  // The bitmaps' area over all drawn characters: below 2^31 characters of below 2^32 pixels each.
  std::uint64_t DrawnArea() const { return drawnArea_; }
  const GlyphsByPage& ByPage() const { return byPage_; }

 private:
  std::vector<std::uint32_t> missing_;
  std::set<std::uint32_t> missingSeen_;
  std::set<const CharacterInfo*> drawnSeen_;
  GlyphsByPage byPage_;
  std::uint64_t drawnArea_ = 0;
};

bool IsWhole(const RgbaImage& page) { return page.pixels.size() == std::uint64_t{page.width} * page.height * 4; }

bool LiesInside(const CharacterInfo& record, const RgbaImage& page) {
  return std::uint64_t{record.textureX} + record.width <= page.width &&
         std::uint64_t{record.textureY} + record.height <= page.height;
}

// A colour over `background` with straight alpha, rounded to nearest: the
// divisor 255 is odd, so no result lies halfway between two values.
std::uint8_t Over(std::uint8_t background, std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((background * (255 - alpha) + colour * alpha + 127) / 255);
}

std::uint8_t WhiteOver(std::uint8_t background, std::uint8_t alpha) { return Over(background, 255, alpha); }

// A pixel of a page holding the glyph in red and its outline in alpha, as an
// engine colours them: the glyph in white over the outline in its colour.
void ColourChannels(const std::uint8_t* page, Color outlineColour, std::uint8_t* pixel) {
  const float glyph = page[0] / 255.0f;
  const float outline = page[3] / 255.0f;
  const float alpha = glyph + outline * (1.0f - glyph);
  const std::uint8_t colour[3] = {outlineColour.red, outlineColour.green, outlineColour.blue};
  for (int channel = 0; channel < 3; ++channel) {
    const float premultiplied = 255.0f * glyph + colour[channel] * outline * (1.0f - glyph);
    pixel[channel] = alpha <= 0.0f ? 0 : static_cast<std::uint8_t>(std::lround(premultiplied / alpha));
  }
  pixel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
}

// A premultiplied page pixel back to straight colour, which the preview
// composites.
void Unpremultiply(std::uint8_t* pixel) {
  if (pixel[3] == 0 || pixel[3] == 255) return;
  for (int channel = 0; channel < 3; ++channel) {
    pixel[channel] = static_cast<std::uint8_t>(std::min(255, (pixel[channel] * 255 + pixel[3] / 2) / pixel[3]));
  }
}

GlyphAlpha CutOut(const CharacterInfo& record, const RgbaImage& page, const Shading& shading) {
  GlyphAlpha glyph{record.width, record.height, {}, {}};
  glyph.rgba.resize(std::size_t{record.width} * record.height * 4);
  glyph.alpha.reserve(std::size_t{record.width} * record.height);
  std::uint8_t* target = glyph.rgba.data();
  for (std::uint32_t row = 0; row < record.height; ++row) {
    const std::size_t start = (std::size_t{record.textureY} + row) * page.width + record.textureX;
    for (std::uint32_t column = 0; column < record.width; ++column, target += 4) {
      const std::uint8_t* source = page.pixels.data() + (start + column) * 4;
      glyph.alpha.push_back(source[3]);
      if (shading.kind == PageShading::GlyphOverOutline) {
        ColourChannels(source, shading.outlineColor, target);
      } else {
        std::copy(source, source + 4, target);
        if (shading.premultiplied) Unpremultiply(target);
      }
    }
  }
  return glyph;
}

// Decodes each page once, in page order, keeping only the glyphs cut out of it.
PreviewStatus CutOutGlyphs(const GlyphsByPage& byPage, const LoadPage& loadPage, const Shading& shading,
                           GlyphAlphas& glyphs) {
  for (const auto& [pageIndex, records] : byPage) {
    RgbaImage page;
    if (!loadPage(pageIndex, page) || !IsWhole(page)) {
      return {PreviewOutcome::PageUnreadable, 0, 0, 0, pageIndex};
    }
    for (const CharacterInfo* record : records) {
      if (!LiesInside(*record, page)) return {PreviewOutcome::GlyphOutsidePage, record->code, 0, 0, pageIndex};
      glyphs.emplace(record, CutOut(*record, page, shading));
    }
  }
  return {};
}

using Background = std::array<std::uint8_t, 3>;

RgbImage BlankCanvas(std::uint32_t width, std::uint32_t height, const Background& background) {
  RgbImage canvas{width, height, {}};
  canvas.pixels.resize(std::size_t{width} * height * 3);
  for (std::size_t at = 0; at < canvas.pixels.size(); at += 3) {
    std::copy(background.begin(), background.end(), canvas.pixels.begin() + at);
  }
  return canvas;
}

bool IsMultiChannel(const Shading& shading) {
  return shading.kind == PageShading::MultiChannelField || shading.kind == PageShading::MultiAndTrueField;
}

std::uint8_t Median(const std::uint8_t* rgb) {
  return std::max(std::min(rgb[0], rgb[1]), std::min(std::max(rgb[0], rgb[1]), rgb[2]));
}

// The alpha a page pixel is drawn with: its own, or for a distance field
// the coverage an engine draws from it at the baked size (from the median
// of red, green and blue for a multi-channel field).
std::uint8_t ShownAlpha(const std::uint8_t* pixel, const Shading& shading) {
  if (IsMultiChannel(shading)) return FieldAlpha(Median(pixel), shading.fieldSpread, 1.0);
  if (shading.kind != PageShading::DistanceField) return pixel[3];
  return FieldAlpha(pixel[3], shading.fieldSpread, 1.0);
}

// Composites the part of `glyph` that lands on the canvas, with its top left
// corner at (left, top).
void Composite(const GlyphAlpha& glyph, std::int64_t left, std::int64_t top, const Shading& shading, RgbImage& canvas) {
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
  const std::int64_t endColumn = std::min<std::int64_t>(glyph.width, std::int64_t{canvas.width} - left);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
  const std::int64_t endRow = std::min<std::int64_t>(glyph.height, std::int64_t{canvas.height} - top);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const std::uint8_t* source = glyph.rgba.data() + row * glyph.width * 4;
    const std::int64_t canvasRowStart = (top + row) * canvas.width + left;
    for (std::int64_t column = firstColumn; column < endColumn; ++column) {
      const std::uint8_t* colour = source + column * 4;
      const std::uint8_t alpha = ShownAlpha(colour, shading);
      if (alpha == 0) continue;
      std::uint8_t* pixel = canvas.pixels.data() + (canvasRowStart + column) * 3;
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] =
            IsMultiChannel(shading) ? WhiteOver(pixel[channel], alpha) : Over(pixel[channel], colour[channel], alpha);
      }
    }
  }
}

// What a scaled copy draws from a field glyph: the one channel of a
// field's alpha, or the median of red, green and blue each sampled.
enum class FieldRead { Alpha, Median };

double FieldValueAt(const GlyphAlpha& glyph, FieldRead read, double x, double y) {
  if (read == FieldRead::Alpha) return SampleField(glyph.alpha.data(), glyph.width, glyph.height, x, y);
  const double r = SampleField(glyph.rgba.data(), glyph.width, glyph.height, x, y, 4, 0);
  const double g = SampleField(glyph.rgba.data(), glyph.width, glyph.height, x, y, 4, 1);
  const double b = SampleField(glyph.rgba.data(), glyph.width, glyph.height, x, y, 4, 2);
  return std::max(std::min(r, g), std::min(std::max(r, g), b));
}

// Composites a distance field glyph `scale` times its size, its top left
// corner at (left, top) of the scaled canvas: the field sampled bilinearly
// at each canvas pixel's centre, the distance scaled with it.
void CompositeScaled(const GlyphAlpha& glyph, std::int64_t left, std::int64_t top, std::int32_t spread,
                     std::int64_t scale, FieldRead read, RgbImage& canvas) {
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
  const std::int64_t endColumn = std::min<std::int64_t>(glyph.width * scale, std::int64_t{canvas.width} - left);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
  const std::int64_t endRow = std::min<std::int64_t>(glyph.height * scale, std::int64_t{canvas.height} - top);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const double y = (row + 0.5) / static_cast<double>(scale);
    for (std::int64_t column = firstColumn; column < endColumn; ++column) {
      const double value = FieldValueAt(glyph, read, (column + 0.5) / static_cast<double>(scale), y);
      const std::uint8_t alpha = FieldAlpha(value, spread, static_cast<double>(scale));
      if (alpha == 0) continue;
      std::uint8_t* pixel = canvas.pixels.data() + ((top + row) * canvas.width + left + column) * 3;
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = WhiteOver(pixel[channel], alpha);
    }
  }
}

// A scaled copy's canvas below `above` rows: as large as the scaling asks,
// cut so that all stacked keep to the preview's limits (its right part and
// lower lines go first). `width` is the stacked image's width.
RgbImage ScaledCanvas(const RgbImage& canvas, std::int64_t scale, std::uint64_t width, std::uint64_t above,
                      const Background& background) {
  const std::uint64_t ownWidth = std::min<std::uint64_t>(std::uint64_t{canvas.width} * scale, kMaxPreviewSide);
  std::uint64_t height = std::uint64_t{canvas.height} * scale;
  height = std::min<std::uint64_t>(height, kMaxPreviewSide > above ? kMaxPreviewSide - above : 0);
  const std::uint64_t rowsAllowed = kMaxPreviewPixels / width;
  height = std::min<std::uint64_t>(height, rowsAllowed > above ? rowsAllowed - above : 0);
  return BlankCanvas(static_cast<std::uint32_t>(ownWidth), static_cast<std::uint32_t>(height), background);
}

// The canvases one above the other, as wide as the widest.
RgbImage Stacked(const std::vector<RgbImage>& canvases, const Background& background) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  for (const RgbImage& canvas : canvases) {
    width = std::max(width, canvas.width);
    height += canvas.height;
  }
  RgbImage all = BlankCanvas(width, height, background);
  std::uint32_t top = 0;
  for (const RgbImage& canvas : canvases) {
    for (std::uint32_t row = 0; row < canvas.height; ++row) {
      std::copy_n(canvas.pixels.begin() + std::size_t{row} * canvas.width * 3, std::size_t{canvas.width} * 3,
                  all.pixels.begin() + (std::size_t{top} + row) * width * 3);
    }
    top += canvas.height;
  }
  return all;
}

// The larger copies a field bake's preview adds below the text: a
// one-channel field at 4 times; a multi-channel field's median at 4 and 8
// times, and an MTSDF's alpha, its one-channel field, at both as well.
struct ScaledCopy {
  std::int64_t scale;
  FieldRead read;
};

std::vector<ScaledCopy> ScaledCopiesOf(const Shading& shading) {
  switch (shading.kind) {
    case PageShading::DistanceField:
      return {{kFieldScale, FieldRead::Alpha}};
    case PageShading::MultiChannelField:
      return {{kFieldScale, FieldRead::Median}, {kCornerScale, FieldRead::Median}};
    case PageShading::MultiAndTrueField:
      return {{kFieldScale, FieldRead::Median},
              {kCornerScale, FieldRead::Median},
              {kFieldScale, FieldRead::Alpha},
              {kCornerScale, FieldRead::Alpha}};
    default:
      return {};
  }
}

}  // namespace

PreviewResult DrawPreview(const std::vector<std::uint8_t>& textFile, const CharacterTable& characters,
                          const std::vector<KerningPair>& kerningPairs, const PreviewMetrics& metrics,
                          const LoadPage& loadPage, const GlyphStyle& style) {
  const KerningTable kerning = MakeKerningTable(kerningPairs);
  PreviewResult result;
  Survey survey;
  const PreviewLayout layout = LayOutPreview(textFile, characters, kerning, metrics,
                                             [&survey](const PlacedCharacter& placed) { survey.Note(placed); });
  result.missingCharacters = std::move(survey.Missing());
  result.status = layout.status;
  if (layout.status.outcome != PreviewOutcome::Drawn) return result;
  result.canvasWidth = layout.width;
  result.canvasHeight = layout.height;
  if (survey.DrawnArea() > kMaxPreviewLayers * layout.width * layout.height) {
    result.status = {PreviewOutcome::TooMuchDrawing};
    return result;
  }

  const Shading shading = ShadingOf(style);
  GlyphAlphas glyphs;
  result.status = CutOutGlyphs(survey.ByPage(), loadPage, shading, glyphs);
  if (result.status.outcome != PreviewOutcome::Drawn) return result;

  // The second walk places every character exactly as the first did.
  RgbImage canvas = BlankCanvas(layout.width, layout.height, metrics.background);
  LayOutPreview(textFile, characters, kerning, metrics, [&glyphs, &canvas, &shading](const PlacedCharacter& placed) {
    const auto glyph = glyphs.find(placed.record);
    if (glyph != glyphs.end()) Composite(glyph->second, placed.left, placed.top, shading, canvas);
  });
  const std::vector<ScaledCopy> copies = ScaledCopiesOf(shading);
  if (copies.empty()) {
    result.image = std::move(canvas);
    return result;
  }
  std::int64_t largest = 0;
  for (const ScaledCopy& copy : copies) largest = std::max(largest, copy.scale);
  const std::uint64_t width = std::min<std::uint64_t>(std::uint64_t{canvas.width} * largest, kMaxPreviewSide);
  std::uint64_t above = canvas.height;
  std::vector<RgbImage> rows;
  rows.push_back(std::move(canvas));
  for (const ScaledCopy& copy : copies) {
    RgbImage scaled = ScaledCanvas(rows.front(), copy.scale, width, above, metrics.background);
    above += scaled.height;
    LayOutPreview(textFile, characters, kerning, metrics, [&](const PlacedCharacter& placed) {
      const auto glyph = glyphs.find(placed.record);
      if (glyph == glyphs.end()) return;
      CompositeScaled(glyph->second, placed.left * copy.scale, placed.top * copy.scale, shading.fieldSpread, copy.scale,
                      copy.read, scaled);
    });
    rows.push_back(std::move(scaled));
  }
  result.image = Stacked(rows, metrics.background);
  return result;
}

std::string PreviewFileName(const std::string& basePath) { return basePath + "_preview.png"; }

bool WritePreviewFile(platform::OutputSet& outputs, RgbImage image, const std::string& path) {
  if (image.width > kMaxPreviewSide || image.height > kMaxPreviewSide ||
      image.pixels.size() != std::uint64_t{image.width} * image.height * 3) {
    return false;
  }
  TextureImage texture;
  texture.allocated = true;
  texture.format = ImageFormat::RGB;
  texture.bytesPerPixel = 3;
  texture.width = static_cast<std::int32_t>(image.width);
  texture.height = static_cast<std::int32_t>(image.height);
  texture.byteSize = image.pixels.size();
  texture.pixels = std::move(image.pixels);
  return WritePngFile(outputs, texture, path, false);
}

}  // namespace zep
