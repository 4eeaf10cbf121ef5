#include "glyphs/distance_field_glyph.h"

#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>

#include "glyphs/distance_transform.h"

namespace zep {
namespace {

// Samples per field pixel along each side: odd, so field pixel centres are
// sample centres. With the coverage of the two samples the outline runs
// between, three a pixel already come closer to the outline than FreeType's
// own distance field renderers (more cost more time than they gain: see the
// distance field tests); a large glyph takes one, so that no sample bitmap
// side passes kMaxSampleSide.
constexpr std::uint32_t kSamplesPerPixel = 3;
constexpr std::uint64_t kMaxSampleSide = 4096;

// A glyph's bitmap box in whole pixels: left and top edges, size.
struct PixelBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

std::int64_t Floor26(FT_Pos value) { return static_cast<std::int64_t>(value) >> 6; }
std::int64_t Ceil26(FT_Pos value) { return (static_cast<std::int64_t>(value) + 63) >> 6; }

PixelBox BoxOf(FT_GlyphSlot slot) {
  if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    return {slot->bitmap_left, slot->bitmap_top, slot->bitmap.width, slot->bitmap.rows};
  }
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return {};
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const std::int64_t left = Floor26(box.xMin);
  const std::int64_t bottom = Floor26(box.yMin);
  const std::int64_t right = Ceil26(box.xMax);
  const std::int64_t top = Ceil26(box.yMax);
  if (right <= left || top <= bottom) return {};
  return {left, top, static_cast<std::uint64_t>(right - left), static_cast<std::uint64_t>(top - bottom)};
}

std::uint32_t Clamp32(std::uint64_t value) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, ~0u)); }
std::int32_t ClampSigned32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::uint32_t SamplesPerPixel(std::uint64_t fieldWidth, std::uint64_t fieldHeight) {
  std::uint32_t factor = kSamplesPerPixel;
  while (factor > 1 && std::max(fieldWidth, fieldHeight) * factor > kMaxSampleSide) factor -= 2;
  return factor;
}

// Coverage 0..255 of pixel `column` in a row of a bitmap glyph.
std::uint8_t BitmapCoverage(const FT_Bitmap& bitmap, const unsigned char* row, unsigned column) {
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      return (row[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2:
      return static_cast<std::uint8_t>(((row[column >> 2] >> (6 - 2 * (column & 3))) & 3) * 255 / 3);
    case FT_PIXEL_MODE_GRAY4:
      return static_cast<std::uint8_t>(((row[column >> 1] >> (4 - 4 * (column & 1))) & 15) * 255 / 15);
    case FT_PIXEL_MODE_GRAY:
      return row[column];
    default:
      return 0;
  }
}

// A bitmap glyph's own pixels, one sample each, inside the border.
void CopyBitmapSamples(const FT_Bitmap& bitmap, std::uint32_t border, std::uint32_t sampleWidth,
                       std::vector<std::uint8_t>& samples) {
  // A damaged strike can give a size and no pixels: nothing to copy, and the
  // cell is drawn empty as the coverage modes draw it.
  if (bitmap.buffer == nullptr) return;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const std::ptrdiff_t offset = bitmap.pitch >= 0 ? std::ptrdiff_t{bitmap.pitch} * row
                                                    : -std::ptrdiff_t{bitmap.pitch} * (bitmap.rows - 1 - row);
    const unsigned char* source = bitmap.buffer + offset;
    std::uint8_t* target = samples.data() + std::size_t{row + border} * sampleWidth + border;
    for (unsigned column = 0; column < bitmap.width; ++column) target[column] = BitmapCoverage(bitmap, source, column);
  }
}

// Renders the outline, moved so the grown box's lower left corner is the
// origin and scaled by `factor`, into `samples`.
bool RenderOutlineSamples(FT_GlyphSlot slot, const PixelBox& grown, std::uint32_t factor, std::uint32_t sampleWidth,
                          std::uint32_t sampleHeight, std::vector<std::uint8_t>& samples) {
  const std::int64_t bottom = grown.top - static_cast<std::int64_t>(grown.height);
  FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(-grown.left * 64), static_cast<FT_Pos>(-bottom * 64));
  FT_Matrix scale{static_cast<FT_Fixed>(factor) << 16, 0, 0, static_cast<FT_Fixed>(factor) << 16};
  FT_Outline_Transform(&slot->outline, &scale);
  FT_Bitmap target;
  FT_Bitmap_Init(&target);
  target.width = sampleWidth;
  target.rows = sampleHeight;
  target.pitch = static_cast<int>(sampleWidth);
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  target.num_grays = 256;
  target.buffer = samples.data();
  return FT_Outline_Get_Bitmap(slot->library, &slot->outline, &target) == 0;
}

}  // namespace

GlyphMetrics MeasureFieldGlyph(FT_GlyphSlot slot, std::int32_t spread) {
  const PixelBox box = BoxOf(slot);
  GlyphMetrics metrics;
  metrics.advance = static_cast<std::uint32_t>(std::max<FT_Pos>(0, (slot->metrics.horiAdvance + 32) >> 6));
  if (box.width == 0 || box.height == 0) {
    metrics.bearingX = ClampSigned32(Floor26(slot->metrics.horiBearingX));
    metrics.bearingY = ClampSigned32(Floor26(slot->metrics.horiBearingY));
    return metrics;
  }
  metrics.width = Clamp32(box.width + 2 * static_cast<std::uint64_t>(spread));
  metrics.height = Clamp32(box.height + 2 * static_cast<std::uint64_t>(spread));
  metrics.bearingX = ClampSigned32(box.left - spread);
  metrics.bearingY = ClampSigned32(box.top + spread);
  return metrics;
}

bool RenderFieldGlyph(FT_GlyphSlot slot, std::int32_t spread, std::vector<std::uint8_t>& field) {
  const PixelBox box = BoxOf(slot);
  field.clear();
  if (box.width == 0 || box.height == 0) return true;
  const PixelBox grown{box.left - spread, box.top + spread, box.width + 2 * static_cast<std::uint64_t>(spread),
                       box.height + 2 * static_cast<std::uint64_t>(spread)};
  const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  const std::uint32_t factor = outline ? SamplesPerPixel(grown.width, grown.height) : 1;
  const auto sampleWidth = static_cast<std::uint32_t>(grown.width * factor);
  const auto sampleHeight = static_cast<std::uint32_t>(grown.height * factor);
  std::vector<std::uint8_t> samples(std::size_t{sampleWidth} * sampleHeight, 0);
  if (outline) {
    if (!RenderOutlineSamples(slot, grown, factor, sampleWidth, sampleHeight, samples)) return false;
  } else {
    CopyBitmapSamples(slot->bitmap, static_cast<std::uint32_t>(spread), sampleWidth, samples);
  }
  field = SignedDistanceField({sampleWidth, sampleHeight, factor, samples.data()}, spread);
  return true;
}

}  // namespace zep
