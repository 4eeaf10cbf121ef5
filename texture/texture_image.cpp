/*
 * Keeps one page as a row-major byte buffer and writes solid rectangles and glyph bitmaps into it.
 * Create has to succeed first; until then the fill and draw calls return without writing. Fill and
 * DrawGlyph clip to the page, then write whole rows directly if IsPlainRgba confirms the layout,
 * or else go pixel by pixel through PixelAt, which checks bounds, and StorePixel, which lays out
 * the format's bytes. Glyph pixels replace what was there, with no blending. PremultiplyAlpha
 * belongs after all drawing, since it changes the stored colours in place.
 */
#include "texture/texture_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zep {
namespace {

constexpr std::int32_t kMaxPageSide = 1000000;
constexpr std::uint64_t kMaxPageBytes = 0x100000000ull;  // 4 GiB, exclusive
// The least coverage a Mono page draws as a set pixel: half of 255, rounded up.
constexpr std::uint8_t kHalfCoverage = 128;

float Linear(std::uint8_t channel) { return std::pow(channel / 255.0f, 2.2f); }

// Writes one pixel of `format` at `pixel`, with the gray level already known.
void StorePixel(std::uint8_t* pixel, ImageFormat format, Color color, std::uint8_t gray) {
  // No default case: a format code outside the enum writes nothing, in step with ChannelsOf giving
  // 0 for it.
  switch (format) {
    case ImageFormat::Gray:
      pixel[0] = gray;
      break;
    case ImageFormat::GrayAlpha:
      pixel[0] = gray;
      pixel[1] = color.alpha;
      break;
    case ImageFormat::RGB:
      pixel[0] = color.red;
      pixel[1] = color.green;
      pixel[2] = color.blue;
      break;
    case ImageFormat::RGBA:
      pixel[0] = color.red;
      pixel[1] = color.green;
      pixel[2] = color.blue;
      pixel[3] = color.alpha;
      break;
  }
}

bool IsGray(ImageFormat format) { return format == ImageFormat::Gray || format == ImageFormat::GrayAlpha; }

// The first byte of a bitmap row; rows of an upward-flowing bitmap (negative
// pitch) are stored bottom first.
const std::uint8_t* RowOf(const BitmapView& bitmap, unsigned int row) {
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
  // With 3 rows and a pitch of -4, row 0 starts at byte 8 and row 2 at byte 0. `row` must be below
  // `rows`, or the unsigned subtraction wraps.
  return bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * -static_cast<std::ptrdiff_t>(bitmap.pitch);
}

// Coverage 0..255 of column `k` in a row of a gray or packed-gray bitmap.
std::uint8_t CoverageAt(const BitmapView& bitmap, const std::uint8_t* row, unsigned int k) {
  switch (bitmap.format) {
    case BitmapFormat::Gray2: {
      // Four pixels share a byte, the leftmost in the top bits: k = 5 reads byte 1 shifted right
      // by 4.
      const unsigned int bits = (row[k >> 2] >> (6 - 2 * (k & 3))) & 0x3;
      // Stretches levels 0..3 to 0, 85, 170 and 255, so full coverage is 255 at every depth.
      return static_cast<std::uint8_t>(bits * 255 / 3);
    }
    case BitmapFormat::Gray4: {
      // Two pixels share a byte, the left one in the high half: k = 3 reads the low half of byte
      // 1.
      const unsigned int bits = (row[k >> 1] >> (4 - 4 * (k & 1))) & 0xF;
      return static_cast<std::uint8_t>(bits * 255 / 15);
    }
    case BitmapFormat::Mono:
      // The leftmost pixel is the top bit: k = 10 tests mask 0x20 of byte 1.
      return (row[k >> 3] & (0x80 >> (k & 7))) != 0 ? 255 : 0;
    case BitmapFormat::Rgba:
      return row[std::size_t{k} * 4 + 3];
    case BitmapFormat::Other:
      return 0;
    // Gray bitmaps land here, with one coverage byte per column.
    default:
      return row[k];
  }
}

}  // namespace

std::uint8_t CoverageAt(const BitmapView& bitmap, std::uint32_t column, std::uint32_t row) {
  // Only the buffer is checked; the caller must keep column and row inside the bitmap.
  if (bitmap.buffer == nullptr) return 0;
  return CoverageAt(bitmap, RowOf(bitmap, row), column);
}

std::uint32_t ChannelsOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Gray:
      return 1;
    case ImageFormat::GrayAlpha:
      return 2;
    case ImageFormat::RGB:
      return 3;
    case ImageFormat::RGBA:
      return 4;
  }
  return 0;
}

std::uint8_t LuminanceOf(Color color) {
  const float sum = 0.7152f * Linear(color.green) + 0.2126f * Linear(color.red) + 0.0722f * Linear(color.blue);
  // The cast truncates instead of rounding: pure green gives about 218.96 and is stored as 218.
  // Alpha plays no part.
  return static_cast<std::uint8_t>(255.0f * std::pow(sum, 0.45454544f));
}

bool TextureImage::PageImageFits(std::int32_t pageWidth, std::int32_t pageHeight) {
  // Bounding the sides first keeps the 64-bit product below from wrapping.
  if (pageWidth < 1 || pageWidth > kMaxPageSide || pageHeight < 1 || pageHeight > kMaxPageSide) return false;
  // The limit itself is refused: 32768 x 32768 needs exactly 4 GiB and fails, while 32768 x 32767
  // passes.
  return static_cast<std::uint64_t>(pageWidth) * static_cast<std::uint64_t>(pageHeight) * 4 < kMaxPageBytes;
}

bool TextureImage::Create(std::int32_t pageWidth, std::int32_t pageHeight) {
  if (allocated || !PageImageFits(pageWidth, pageHeight)) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(pageWidth) * static_cast<std::uint64_t>(pageHeight) * 4;
  // Runs before the fields are set, so a throw leaves the image still marked as unallocated.
  pixels.assign(size, 0);  // std::bad_alloc when there is no memory for the page
  format = ImageFormat::RGBA;
  bytesPerPixel = 4;
  byteSize = size;
  width = pageWidth;
  height = pageHeight;
  allocated = true;
  return true;
}

std::uint8_t* TextureImage::PixelAt(std::int32_t x, std::int32_t y) {
  if (!allocated || x < 0 || x >= width || y < 0 || y >= height) return nullptr;
  const std::uint64_t index = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + x;
  const std::uint64_t size = pixels.size();
  // Divides before multiplying, so no field value can make the offset wrap.
  if (bytesPerPixel != 0 && index > size / bytesPerPixel) return nullptr;
  const std::uint64_t offset = index * bytesPerPixel;
  // Tests the offset before subtracting, so the unsigned difference cannot wrap. On a 10 x 10 RGBA
  // page, pixel (9, 9) starts at byte 396 of 400 and just fits.
  if (offset > size || size - offset < ChannelsOf(format)) return nullptr;
  return pixels.data() + offset;
}

void TextureImage::SetPixel(std::int32_t x, std::int32_t y, Color color) {
  std::uint8_t* pixel = PixelAt(x, y);
  if (pixel == nullptr) return;
  StorePixel(pixel, format, color, IsGray(format) ? LuminanceOf(color) : 0);
}

void TextureImage::Fill(std::int32_t fillWidth, std::int32_t fillHeight, Color color) {
  if (!allocated) return;
  const std::int32_t right = std::min(fillWidth, width);
  const std::int32_t bottom = std::min(fillHeight, height);
  if (right <= 0 || bottom <= 0) return;
  if (IsPlainRgba()) {
    FillRgbaRows(right, bottom, color);
    return;
  }
  const std::uint8_t gray = IsGray(format) ? LuminanceOf(color) : 0;  // once per call
  for (std::int32_t y = 0; y < bottom; ++y) {
    for (std::int32_t x = 0; x < right; ++x) {
      std::uint8_t* pixel = PixelAt(x, y);
      if (pixel != nullptr) StorePixel(pixel, format, color, gray);
    }
  }
}

bool TextureImage::IsPlainRgba() const {
  // The fields are public and may no longer match the buffer, so its size is compared too; the row
  // writers that rely on this do no bounds checks of their own.
  return allocated && format == ImageFormat::RGBA && bytesPerPixel == 4 && width > 0 && height > 0 &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 <= pixels.size();
}

// Expects a rectangle already clipped to the page and not empty, as Fill passes it.
void TextureImage::FillRgbaRows(std::int32_t right, std::int32_t bottom, Color color) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
  // A single byte value and whole rows make one contiguous memset.
  if (bytes[0] == bytes[1] && bytes[1] == bytes[2] && bytes[2] == bytes[3] && right == width) {
    std::memset(pixels.data(), bytes[0], rowBytes * static_cast<std::size_t>(bottom));
    return;
  }
  std::uint8_t* row = pixels.data();
  // Paints the first row only; the loop below copies it to the others, leaving pixels right of the
  // rectangle untouched.
  for (std::uint8_t* pixel = row; pixel < row + static_cast<std::size_t>(right) * 4; pixel += 4) {
    std::memcpy(pixel, bytes, 4);
  }
  for (std::int32_t y = 1; y < bottom; ++y) std::memcpy(row + rowBytes * y, row, static_cast<std::size_t>(right) * 4);
}

void TextureImage::DrawGlyph(const BitmapView& bitmap, std::int32_t x, std::int32_t y, GlyphInk ink, Color background) {
  if (bitmap.format == BitmapFormat::Other || bitmap.buffer == nullptr || !allocated) return;
  // The part of the bitmap that lands on the page, as bitmap columns and rows.
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
  // A 20-column glyph at x = 90 on a 100-pixel page stops at column 10; at x = -5 it starts at
  // column 5. The 64-bit arithmetic keeps extreme positions from overflowing.
  const std::int64_t endColumn = std::min<std::int64_t>(bitmap.width, static_cast<std::int64_t>(width) - x);
  const std::int64_t firstRow = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
  const std::int64_t endRow = std::min<std::int64_t>(bitmap.rows, static_cast<std::int64_t>(height) - y);
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  // The casts rely on the empty-range return above: from here the bounds are non-negative and the
  // page column is inside the page.
  const GlyphSpan span{static_cast<unsigned int>(firstColumn), static_cast<unsigned int>(endColumn),
                       static_cast<std::int32_t>(x + firstColumn)};
  const bool plainRgba = IsPlainRgba();
  for (std::int64_t r = firstRow; r < endRow; ++r) {
    const std::uint8_t* row = RowOf(bitmap, static_cast<unsigned int>(r));
    const auto pageY = static_cast<std::int32_t>(y + r);
    if (plainRgba) {
      DrawRgbaRow(bitmap, row, span, {ink, background},
                  pixels.data() + (static_cast<std::size_t>(pageY) * width + span.pageX) * 4);
    } else {
      DrawRowPixelByPixel(bitmap, row, span, {ink, background}, pageY);
    }
  }
}

// Coverage becomes the alpha of a white pixel; a set monochrome bit becomes
// opaque white, a clear one the page's background. In Mono ink, coverage
// from half up counts as a set bit.
Color TextureImage::GlyphColor(const BitmapView& bitmap, const std::uint8_t* row, unsigned int k, Paint paint) {
  bool set = false;
  if (bitmap.format == BitmapFormat::Rgba) {
    const std::uint8_t* pixel = row + std::size_t{k} * 4;
    // A composed glyph keeps its own colours; ink and background are ignored.
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
  if (bitmap.format == BitmapFormat::Mono) {
    set = (row[k >> 3] & (0x80 >> (k & 7))) != 0;
  } else {
    const std::uint8_t coverage = CoverageAt(bitmap, row, k);
    if (paint.ink == GlyphInk::Coverage) return {255, 255, 255, coverage};
    // Gray2 level 2 (170) counts as set and level 1 (85) does not; for Gray4 the split lies
    // between 7 (119) and 8 (136).
    set = coverage >= kHalfCoverage;
  }
  // A clear pixel is written as background, not skipped, so a glyph box overlapping an earlier
  // glyph erases that part of it.
  return set ? Color{255, 255, 255, 255} : paint.background;
}

// `target` must point at the page pixel for `span.first`, with room for the whole span.
void TextureImage::DrawRgbaRow(const BitmapView& bitmap, const std::uint8_t* row, GlyphSpan span, Paint paint,
                               std::uint8_t* target) {
  // A shortcut that must give the same pixels as GlyphColor does for this format and ink.
  if (bitmap.format == BitmapFormat::Gray && paint.ink == GlyphInk::Coverage) {
    for (unsigned int k = span.first; k < span.end; ++k, target += 4) {
      target[0] = target[1] = target[2] = 255;
      target[3] = row[k];
    }
    return;
  }
  if (bitmap.format == BitmapFormat::Rgba) {
    std::memcpy(target, row + std::size_t{span.first} * 4, std::size_t{span.end - span.first} * 4);
    return;
  }
  for (unsigned int k = span.first; k < span.end; ++k, target += 4) {
    const Color color = GlyphColor(bitmap, row, k, paint);
    target[0] = color.red;
    target[1] = color.green;
    target[2] = color.blue;
    target[3] = color.alpha;
  }
}

void TextureImage::DrawRowPixelByPixel(const BitmapView& bitmap, const std::uint8_t* row, GlyphSpan span, Paint paint,
                                       std::int32_t pageY) {
  std::int32_t pageX = span.pageX;
  for (unsigned int k = span.first; k < span.end; ++k, ++pageX) {
    SetPixel(pageX, pageY, GlyphColor(bitmap, row, k, paint));
  }
}

void PremultiplyAlpha(TextureImage& image) {
  const std::uint64_t channels = ChannelsOf(image.format);
  // Also returns for unknown formats, whose channel count of 0 would otherwise be a divisor below.
  if (!image.allocated || (image.format != ImageFormat::RGBA && image.format != ImageFormat::GrayAlpha)) return;
  const std::uint64_t pixels =
      std::min<std::uint64_t>(image.pixels.size() / channels,
                              static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height));
  for (std::uint64_t i = 0; i < pixels; ++i) {
    std::uint8_t* pixel = image.pixels.data() + i * channels;
    const unsigned alpha = pixel[channels - 1];
    if (alpha == 255) continue;
    // Stops before the last channel, so alpha itself is kept. Colour 200 at alpha 128 becomes
    // (25600 + 127) / 255 = 100; a second pass would darken it to 50, so run this once per page.
    for (std::uint64_t c = 0; c + 1 < channels; ++c)
      pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 127) / 255);
  }
}

}  // namespace zep
