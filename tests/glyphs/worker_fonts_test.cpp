#include "glyphs/worker_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "font/font_loading.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::kDejaVuSans;
using testing::kIpaGothic;

// The bytes of a rendered glyph, row by row.
std::vector<std::uint8_t> Rendered(GlyphRasterizer& rasterizer, std::uint32_t code, const std::uint8_t*& buffer) {
  BitmapView bitmap;
  EXPECT_TRUE(rasterizer.Render(code, bitmap));
  buffer = bitmap.buffer;
  return std::vector<std::uint8_t>(bitmap.buffer, bitmap.buffer + bitmap.rows * static_cast<std::size_t>(bitmap.pitch));
}

// Worker 0 renders with the faces it is given; every other worker with faces
// of its own over the same fonts (its own glyph slots, the same pixels),
// opened on its first use and kept for the run.
TEST(WorkerFontPool, EachWorkerRendersWithFacesOfItsOwnOpenedOnce) {
  std::vector<FontFace> faces(2);
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 16, faces[0]));
  ASSERT_TRUE(LoadFontFace(kIpaGothic, 16, faces[1]));
  const FontFace main = std::move(faces[0]);
  const std::vector<FontFace> fallbacks(std::make_move_iterator(faces.begin() + 1),
                                        std::make_move_iterator(faces.end()));
  WorkerFontPool pool(main, fallbacks, 3, 16, GlyphStyle{}, PageLimit{});
  ASSERT_EQ(pool.Workers(), 3u);
  EXPECT_FALSE(pool.Opened(1));
  std::vector<GlyphRasterizer>& zero = pool.RasterizersOf(0);
  std::vector<GlyphRasterizer>& one = pool.RasterizersOf(1);
  EXPECT_TRUE(pool.Opened(1));
  EXPECT_FALSE(pool.Opened(2));
  EXPECT_EQ(&pool.RasterizersOf(1), &one);
  ASSERT_EQ(zero.size(), 2u);
  ASSERT_EQ(one.size(), 2u);
  for (std::size_t font = 0; font < 2; ++font) {
    const std::uint32_t code = font == 0 ? 'A' : 0x6F22;  // a kanji from the fallback
    const std::uint8_t* zeroSlot = nullptr;
    const std::uint8_t* oneSlot = nullptr;
    const std::vector<std::uint8_t> fromZero = Rendered(zero[font], code, zeroSlot);
    const std::vector<std::uint8_t> fromOne = Rendered(one[font], code, oneSlot);
    EXPECT_EQ(fromOne, fromZero) << font;
    EXPECT_NE(oneSlot, zeroSlot) << font;
  }
}

}  // namespace
}  // namespace zep
