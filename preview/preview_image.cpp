#include "preview/preview_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "preview/field_shading.h"
#include "texture/png_writer.h"
#include "texture/texture_image.h"

namespace zep {
namespace {

// A distance field bake's preview adds a copy of the text this many times larger.
constexpr std::int64_t kFieldScale = 4;

// A glyph's pixels: the page's colour and alpha over its bitmap's rectangle,
// as the preview draws them.
struct GlyphAlpha {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;   // rows from the top
  std::vector<std::uint8_t> alpha;  // the page's alpha alone, rows from the top
};
using GlyphAlphas = std::map<const CharacterInfo*, GlyphAlpha>;  // by the record in the character table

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

GlyphAlpha CutOut(const CharacterInfo& record, const RgbaImage& page, const GlyphStyle& style) {
  GlyphAlpha glyph{record.width, record.height, {}, {}};
  glyph.rgba.resize(std::size_t{record.width} * record.height * 4);
  glyph.alpha.reserve(std::size_t{record.width} * record.height);
  std::uint8_t* target = glyph.rgba.data();
  for (std::uint32_t row = 0; row < record.height; ++row) {
    const std::size_t start = (std::size_t{record.textureY} + row) * page.width + record.textureX;
    for (std::uint32_t column = 0; column < record.width; ++column, target += 4) {
      const std::uint8_t* source = page.pixels.data() + (start + column) * 4;
      glyph.alpha.push_back(source[3]);
      if (style.channels == PageChannels::GlyphAndOutline) {
        ColourChannels(source, style.effects.outlineColor, target);
      } else {
        std::copy(source, source + 4, target);
      }
    }
  }
  return glyph;
}

// Decodes each page once, in page order, keeping only the glyphs cut out of it.
PreviewStatus CutOutGlyphs(const GlyphsByPage& byPage, const LoadPage& loadPage, const GlyphStyle& style,
                           GlyphAlphas& glyphs) {
  for (const auto& [pageIndex, records] : byPage) {
    RgbaImage page;
    if (!loadPage(pageIndex, page) || !IsWhole(page)) {
      return {PreviewOutcome::PageUnreadable, 0, 0, 0, pageIndex};
    }
    for (const CharacterInfo* record : records) {
      if (!LiesInside(*record, page)) return {PreviewOutcome::GlyphOutsidePage, record->code, 0, 0, pageIndex};
      glyphs.emplace(record, CutOut(*record, page, style));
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

// The alpha a page pixel is drawn with: its own, or for a distance field
// the coverage an engine draws from it at the baked size.
std::uint8_t ShownAlpha(std::uint8_t pageAlpha, const GlyphStyle& style) {
  if (style.rendering != GlyphRendering::DistanceField) return pageAlpha;
  return FieldAlpha(pageAlpha, style.spread, 1.0);
}

// Composites the part of `glyph` that lands on the canvas, with its top left
// corner at (left, top).
void Composite(const GlyphAlpha& glyph, std::int64_t left, std::int64_t top, const GlyphStyle& style,
               RgbImage& canvas) {
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
  const std::int64_t endColumn = std::min<std::int64_t>(glyph.width, std::int64_t{canvas.width} - left);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
  const std::int64_t endRow = std::min<std::int64_t>(glyph.height, std::int64_t{canvas.height} - top);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const std::uint8_t* source = glyph.rgba.data() + row * glyph.width * 4;
    const std::int64_t canvasRowStart = (top + row) * canvas.width + left;
    for (std::int64_t column = firstColumn; column < endColumn; ++column) {
      const std::uint8_t* colour = source + column * 4;
      const std::uint8_t alpha = ShownAlpha(colour[3], style);
      if (alpha == 0) continue;
      std::uint8_t* pixel = canvas.pixels.data() + (canvasRowStart + column) * 3;
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = Over(pixel[channel], colour[channel], alpha);
    }
  }
}

// Composites a distance field glyph `kFieldScale` times its size, its top
// left corner at (left, top) of the scaled canvas: the field sampled
// bilinearly at each canvas pixel's centre, the distance scaled with it.
void CompositeScaled(const GlyphAlpha& glyph, std::int64_t left, std::int64_t top, std::int32_t spread,
                     RgbImage& canvas) {
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
  const std::int64_t endColumn = std::min<std::int64_t>(glyph.width * kFieldScale, std::int64_t{canvas.width} - left);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
  const std::int64_t endRow = std::min<std::int64_t>(glyph.height * kFieldScale, std::int64_t{canvas.height} - top);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const double y = (row + 0.5) / kFieldScale;
    for (std::int64_t column = firstColumn; column < endColumn; ++column) {
      const double value = SampleField(glyph.alpha.data(), glyph.width, glyph.height, (column + 0.5) / kFieldScale, y);
      const std::uint8_t alpha = FieldAlpha(value, spread, kFieldScale);
      if (alpha == 0) continue;
      std::uint8_t* pixel = canvas.pixels.data() + ((top + row) * canvas.width + left + column) * 3;
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = WhiteOver(pixel[channel], alpha);
    }
  }
}

// The scaled copy's canvas below the first one: as large as the scaling
// asks, cut so that the two stacked keep to the preview's limits (its
// right part and lower lines go first).
RgbImage ScaledCanvas(const RgbImage& canvas, const Background& background) {
  const std::uint64_t width = std::min<std::uint64_t>(std::uint64_t{canvas.width} * kFieldScale, kMaxPreviewSide);
  std::uint64_t height = std::uint64_t{canvas.height} * kFieldScale;
  height = std::min<std::uint64_t>(height, kMaxPreviewSide - canvas.height);
  // The stacked image is `width` wide over both canvases.
  const std::uint64_t rowsAllowed = kMaxPreviewPixels / width;
  height = std::min<std::uint64_t>(height, rowsAllowed > canvas.height ? rowsAllowed - canvas.height : 0);
  return BlankCanvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), background);
}

// The first canvas above the scaled one, as wide as the wider.
RgbImage Stacked(const RgbImage& upper, const RgbImage& lower, const Background& background) {
  RgbImage both = BlankCanvas(std::max(upper.width, lower.width), upper.height + lower.height, background);
  for (std::uint32_t row = 0; row < upper.height; ++row) {
    std::copy_n(upper.pixels.begin() + std::size_t{row} * upper.width * 3, std::size_t{upper.width} * 3,
                both.pixels.begin() + std::size_t{row} * both.width * 3);
  }
  std::copy(lower.pixels.begin(), lower.pixels.end(), both.pixels.begin() + std::size_t{upper.height} * both.width * 3);
  return both;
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

  GlyphAlphas glyphs;
  result.status = CutOutGlyphs(survey.ByPage(), loadPage, style, glyphs);
  if (result.status.outcome != PreviewOutcome::Drawn) return result;

  // The second walk places every character exactly as the first did.
  RgbImage canvas = BlankCanvas(layout.width, layout.height, metrics.background);
  LayOutPreview(textFile, characters, kerning, metrics, [&glyphs, &canvas, &style](const PlacedCharacter& placed) {
    const auto glyph = glyphs.find(placed.record);
    if (glyph != glyphs.end()) Composite(glyph->second, placed.left, placed.top, style, canvas);
  });
  if (style.rendering != GlyphRendering::DistanceField) {
    result.image = std::move(canvas);
    return result;
  }
  RgbImage scaled = ScaledCanvas(canvas, metrics.background);
  LayOutPreview(textFile, characters, kerning, metrics, [&glyphs, &scaled, &style](const PlacedCharacter& placed) {
    const auto glyph = glyphs.find(placed.record);
    if (glyph == glyphs.end()) return;
    CompositeScaled(glyph->second, placed.left * kFieldScale, placed.top * kFieldScale, style.spread, scaled);
  });
  result.image = Stacked(canvas, scaled, metrics.background);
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
