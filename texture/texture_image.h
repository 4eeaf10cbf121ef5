#pragma once

#include <cstdint>
#include <vector>

#include "texture/bitmap_view.h"

namespace zep {

// Pixel format codes, numbered as libpng's simplified interface numbers them.
enum class ImageFormat : std::int32_t {
  Gray = 0,
  GrayAlpha = 1,
  RGB = 2,
  RGBA = 3,
};

// Channels, and so bytes, per pixel of a format; 0 for a code outside 0..3.
std::uint32_t ChannelsOf(ImageFormat format);

// How a glyph bitmap becomes page pixels: coverage as the alpha of white, or
// opaque white where a monochrome bit is set (or, for a gray bitmap, where
// coverage reaches half) and the page's background elsewhere.
enum class GlyphInk { Coverage, Mono };

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

// Page backgrounds. On a white one every pixel is white and only alpha tells
// glyph from page, as a glyph's own pixels are white.
inline constexpr Color kTransparentBlack{0, 0, 0, 0};
inline constexpr Color kTransparentWhite{255, 255, 255, 0};

// Gray level of a colour: Rec. 709 weights on gamma-2.2 decoded channels,
// encoded again, in single precision.
std::uint8_t LuminanceOf(Color color);

// The pixel buffer of the page being filled; rows from the top, no padding.
struct TextureImage {
  bool allocated = false;
  ImageFormat format = ImageFormat::RGBA;
  std::uint64_t bytesPerPixel = 4;
  std::vector<std::uint8_t> pixels;
  std::uint64_t byteSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Allocates a transparent black RGBA page. False, allocating nothing, when
  // already allocated or when the size does not fit (PageImageFits).
  bool Create(std::int32_t pageWidth, std::int32_t pageHeight);
  // Whether Create can make a page of this size: each side from 1 to
  // 1,000,000 pixels, and the buffer below 4 GiB.
  static bool PageImageFits(std::int32_t pageWidth, std::int32_t pageHeight);
  // Sets every pixel of the rectangle from the origin; clipped to the page.
  void Fill(std::int32_t fillWidth, std::int32_t fillHeight, Color color);
  // Writes one pixel; ignored outside the page or before Create.
  void SetPixel(std::int32_t x, std::int32_t y, Color color);
  // Copies a rendered glyph bitmap with its top left corner at (x, y). The
  // bitmap's own format decides how each pixel is read; `ink` is the mode it
  // was rendered in, so Mono pages hold only opaque white and `background`
  // (the colour the page was filled with) whatever the depth of a bitmap
  // font's strikes. An Rgba bitmap (a composed glyph) is copied as it is.
  void DrawGlyph(const BitmapView& bitmap, std::int32_t x, std::int32_t y, GlyphInk ink,
                 Color background = kTransparentBlack);

 private:
  // Bitmap columns [first, end) of one glyph row, and the page column of `first`.
  struct GlyphSpan {
    unsigned int first;
    unsigned int end;
    std::int32_t pageX;
  };

  // True when the fields describe the RGBA page Create makes, so whole rows
  // can be written directly; anything else goes pixel by pixel through PixelAt.
  bool IsPlainRgba() const;
  void FillRgbaRows(std::int32_t right, std::int32_t bottom, Color color);
  // How a glyph's pixels are painted.
  struct Paint {
    GlyphInk ink;
    Color background;
  };
  static Color GlyphColor(const BitmapView& bitmap, const std::uint8_t* row, unsigned int k, Paint paint);
  static void DrawRgbaRow(const BitmapView& bitmap, const std::uint8_t* row, GlyphSpan span, Paint paint,
                          std::uint8_t* target);
  void DrawRowPixelByPixel(const BitmapView& bitmap, const std::uint8_t* row, GlyphSpan span, Paint paint,
                           std::int32_t pageY);
  // The first byte of pixel (x, y); nullptr unless the page holds the pixel
  // and all the bytes its format writes lie inside `pixels`.
  std::uint8_t* PixelAt(std::int32_t x, std::int32_t y);
};

// Multiplies every pixel's colour by its alpha, rounded to nearest, for
// engines that blend premultiplied; an image without alpha is left as it is.
void PremultiplyAlpha(TextureImage& image);

}  // namespace zep
