#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "font/freetype_face.h"
#include "glyphs/distance_transform.h"
#include "glyphs/glyph_rasterizer.h"
#include "platform/file_reading.h"
#include "preview/field_shading.h"
#include "tests/support/reference_face.h"
#include "tests/support/sized_face.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

constexpr std::int32_t kSpread = 4;
constexpr std::int32_t kScale = 4;  // the reference is rendered this many times larger

// A bitmap placed on the pixel grid: its top left corner at (left, top),
// y growing upward as in the font, rows stored from the top.
struct PlacedBitmap {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> values;

  std::uint8_t At(std::int64_t x, std::int64_t y) const {  // pixel (x, y) of the grid, y upward
    const std::int64_t column = x - left;
    const std::int64_t row = top - 1 - y;
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    return values[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)];
  }
};

GlyphStyle FieldStyle(std::int32_t spread) {
  ConvertSettings settings;
  settings.distanceField = DistanceField::SDF;
  settings.distanceFieldSpread = spread;
  return GlyphStyleOf(settings);
}

// The field the tool bakes for `code`, placed by the metrics it reports.
PlacedBitmap BakedField(GlyphRasterizer& rasterizer, std::uint32_t code) {
  GlyphMetrics metrics;
  EXPECT_EQ(rasterizer.Measure(code, metrics), GlyphLoad::Rendered) << code;
  BitmapView bitmap;
  EXPECT_TRUE(rasterizer.Render(code, bitmap)) << code;
  EXPECT_EQ(bitmap.width, metrics.width) << code;
  EXPECT_EQ(bitmap.rows, metrics.height) << code;
  PlacedBitmap field{metrics.bearingX, metrics.bearingY, bitmap.width, bitmap.rows, {}};
  for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
    const std::uint8_t* start = bitmap.buffer + std::size_t{row} * static_cast<std::size_t>(bitmap.pitch);
    field.values.insert(field.values.end(), start, start + bitmap.width);
  }
  return field;
}

PlacedBitmap SlotBitmap(FT_GlyphSlot slot) {
  const FT_Bitmap& bitmap = slot->bitmap;
  PlacedBitmap placed{slot->bitmap_left, slot->bitmap_top, bitmap.width, bitmap.rows, {}};
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* start = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    placed.values.insert(placed.values.end(), start, start + bitmap.width);
  }
  return placed;
}

// FreeType's own fields of the unhinted glyph: `bsdf` from its coverage
// bitmap, `sdf` from its outline.
enum class FreeTypeField { Bitmap, Outline };

PlacedBitmap FreeTypeSdf(FT_Face face, std::uint32_t code, FreeTypeField kind, FT_Int spread) {
  FT_Property_Set(face->glyph->library, "bsdf", "spread", &spread);
  FT_Property_Set(face->glyph->library, "sdf", "spread", &spread);
  EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING), 0) << code;
  if (kind == FreeTypeField::Bitmap) {
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0) << code;
  }
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF), 0) << code;
  return SlotBitmap(face->glyph);
}

PlacedBitmap FreeTypeCoverage(FT_Face face, std::uint32_t code) {
  EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING), 0) << code;
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0) << code;
  return SlotBitmap(face->glyph);
}

// The alpha an engine draws from `field` at kScale times its size, at pixel
// (x, y) of the scaled grid (y upward).
double DrawnAlpha(const PlacedBitmap& field, std::int64_t x, std::int64_t y) {
  const double fieldX = (x + 0.5) / kScale - field.left;
  const double fieldY = field.top - (y + 0.5) / kScale;
  const double value = SampleField(field.values.data(), field.width, field.height, fieldX, fieldY);
  return FieldAlpha(value, kSpread, kScale) / 255.0;
}

// Alpha errors of a field drawn at kScale against the reference, summed
// over the reference's box grown by the scaled spread and a pixel.
struct Errors {
  double sum = 0;
  std::uint64_t pixels = 0;
  std::uint64_t wrongSide = 0;  // pixels on the other side of half coverage
  double Mean() const { return pixels == 0 ? 0 : sum / pixels; }
  double WrongShare() const { return pixels == 0 ? 0 : static_cast<double>(wrongSide) / pixels; }
};

void AddErrors(const PlacedBitmap& field, const PlacedBitmap& reference, Errors& errors) {
  const std::int64_t margin = kScale * (kSpread + 1);
  for (std::int64_t y = std::int64_t{reference.top} - reference.height - margin; y < reference.top + margin; ++y) {
    for (std::int64_t x = reference.left - margin; x < std::int64_t{reference.left} + reference.width + margin; ++x) {
      const double drawn = DrawnAlpha(field, x, y);
      const double expected = reference.At(x, y) / 255.0;
      errors.sum += std::abs(drawn - expected);
      errors.wrongSide += (drawn >= 0.5) != (expected >= 0.5) && std::abs(expected - 0.5) > 0.25;
      ++errors.pixels;
    }
  }
}

struct Reconstruction {
  Errors baked;
  Errors freeTypeOutline;
  Errors freeTypeBitmap;
};

Reconstruction ReconstructionErrors(const std::string& path, std::int32_t size,
                                    const std::vector<std::uint32_t>& codes) {
  const FontFace face = testing::OpenSizedFace(path, size);
  GlyphRasterizer rasterizer(face, FieldStyle(kSpread));
  const testing::ReferenceFace atSize = testing::OpenReferenceFace(path, static_cast<FT_UInt>(size));
  const testing::ReferenceFace scaled = testing::OpenReferenceFace(path, static_cast<FT_UInt>(size * kScale));
  Reconstruction result;
  for (const std::uint32_t code : codes) {
    if (FT_Get_Char_Index(atSize.face.get(), code) == 0) continue;
    const PlacedBitmap reference = FreeTypeCoverage(scaled.face.get(), code);
    if (reference.width == 0 || reference.height == 0) continue;
    AddErrors(BakedField(rasterizer, code), reference, result.baked);
    AddErrors(FreeTypeSdf(atSize.face.get(), code, FreeTypeField::Outline, kSpread), reference, result.freeTypeOutline);
    AddErrors(FreeTypeSdf(atSize.face.get(), code, FreeTypeField::Bitmap, kSpread), reference, result.freeTypeBitmap);
  }
  return result;
}

std::vector<std::uint32_t> CodesFrom(std::uint32_t first, std::uint32_t last, std::uint32_t step = 1) {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = first; code <= last; code += step) codes.push_back(code);
  return codes;
}

void Report(const char* what, const Reconstruction& errors) {
  std::printf("%s: mean alpha error at %dx: baked %.4f, FreeType sdf %.4f, bsdf %.4f; wrong side %.4f %.4f %.4f\n",
              what, kScale, errors.baked.Mean(), errors.freeTypeOutline.Mean(), errors.freeTypeBitmap.Mean(),
              errors.baked.WrongShare(), errors.freeTypeOutline.WrongShare(), errors.freeTypeBitmap.WrongShare());
}

TEST(DistanceField, DrawnFourTimesLargerTheFieldIsAsCloseToTheReferenceAsFreeTypesOwn) {
  const Reconstruction dejaVu = ReconstructionErrors(testing::kDejaVuSans, 32, CodesFrom(0x21, 0x7E));
  Report("DejaVu Sans 32 px, ASCII", dejaVu);
  EXPECT_LE(dejaVu.baked.Mean(), dejaVu.freeTypeOutline.Mean());
  const Reconstruction kanji = ReconstructionErrors(testing::kIpaGothic, 32, CodesFrom(0x4E00, 0x9FFF, 97));
  Report("IPAGothic 32 px, kanji", kanji);
  EXPECT_LE(kanji.baked.Mean(), kanji.freeTypeOutline.Mean());
}

// Where both fields have a value, how far the baked one is from FreeType's
// bsdf (which works from the same unhinted coverage, one sample a pixel).
struct FieldDifference {
  double sum = 0;
  std::uint64_t pixels = 0;
  int largest = 0;
};

void AddDifferences(const PlacedBitmap& baked, const PlacedBitmap& freeType, FieldDifference& difference) {
  for (std::int64_t y = std::int64_t{baked.top} - baked.height; y < baked.top; ++y) {
    for (std::int64_t x = baked.left; x < std::int64_t{baked.left} + baked.width; ++x) {
      if (x < freeType.left || x >= std::int64_t{freeType.left} + freeType.width || y >= freeType.top ||
          y < std::int64_t{freeType.top} - freeType.height) {
        continue;
      }
      const int gap = std::abs(int{baked.At(x, y)} - int{freeType.At(x, y)});
      difference.sum += gap;
      difference.largest = std::max(difference.largest, gap);
      ++difference.pixels;
    }
  }
}

TEST(DistanceField, FieldValuesAgreeWithFreeTypesBitmapRenderer) {
  struct Case {
    const std::string& font;
    std::int32_t size;
    std::vector<std::uint32_t> codes;
  };
  const Case cases[] = {{testing::kDejaVuSans, 32, {'a', 'g', 'W', '@', '8', 0xE9}},
                        {testing::kIpaGothic, 32, {0x6F22, 0x5B57, 0x3042, 0x30A2}},
                        {testing::kDejaVuSans, 16, {'a', 'g', 'W', '@'}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.font + " at " + std::to_string(test.size));
    const FontFace face = testing::OpenSizedFace(test.font, test.size);
    GlyphRasterizer rasterizer(face, FieldStyle(kSpread));
    const testing::ReferenceFace reference = testing::OpenReferenceFace(test.font, static_cast<FT_UInt>(test.size));
    FieldDifference difference;
    for (const std::uint32_t code : test.codes) {
      const PlacedBitmap baked = BakedField(rasterizer, code);
      const PlacedBitmap freeType = FreeTypeSdf(reference.face.get(), code, FreeTypeField::Bitmap, kSpread);
      // The same box: the unhinted bitmap grown by the spread, in the same place.
      EXPECT_EQ(baked.left, freeType.left) << code;
      EXPECT_EQ(baked.top, freeType.top) << code;
      EXPECT_EQ(baked.width, freeType.width) << code;
      EXPECT_EQ(baked.height, freeType.height) << code;
      AddDifferences(baked, freeType, difference);
    }
    std::printf("field against bsdf: mean %.2f, largest %d levels\n", difference.sum / difference.pixels,
                difference.largest);
    // bsdf places the outline from one coverage sample a pixel, so at
    // corners and where strokes meet it is off by a fraction of a pixel (32
    // levels a pixel at spread 4); measured: means 1.0 to 1.5 levels,
    // largest 22. On average the two agree within 2 levels, everywhere
    // within a pixel.
    EXPECT_LE(difference.sum / difference.pixels, 2.0);
    EXPECT_LT(difference.largest, 32);
  }
}

// A disc of radius 6.3 pixels centred off the grid, sampled 7 times finer,
// each sample's coverage counted on an 8 x 8 grid inside it: the field must
// give the exact distance to the circle at every pixel centre.
TEST(DistanceField, TheTransformGivesEuclideanDistancesToACircle) {
  constexpr std::uint32_t kSide = 24;
  constexpr std::uint32_t kFactor = 7;
  constexpr double kRadius = 6.3;
  constexpr double kCentreX = 11.8;
  constexpr double kCentreY = 12.35;
  constexpr std::int32_t kFieldSpread = 8;
  std::vector<std::uint8_t> coverage(kSide * kFactor * kSide * kFactor);
  for (std::uint32_t y = 0; y < kSide * kFactor; ++y) {
    for (std::uint32_t x = 0; x < kSide * kFactor; ++x) {
      int covered = 0;
      for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
          const double px = (x + (i + 0.5) / 8) / kFactor - kCentreX;
          const double py = (y + (j + 0.5) / 8) / kFactor - kCentreY;
          covered += px * px + py * py <= kRadius * kRadius;
        }
      }
      coverage[y * kSide * kFactor + x] = static_cast<std::uint8_t>(covered * 255 / 64);
    }
  }
  const std::vector<std::uint8_t> field =
      SignedDistanceField({kSide * kFactor, kSide * kFactor, kFactor, coverage.data()}, kFieldSpread);
  ASSERT_EQ(field.size(), kSide * kSide);
  int largest = 0;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const double distance = kRadius - std::hypot(x + 0.5 - kCentreX, y + 0.5 - kCentreY);
      const double exact = std::clamp(127.5 + distance * 127.5 / kFieldSpread, 0.0, 255.0);
      largest = std::max(largest, static_cast<int>(std::lround(std::abs(field[y * kSide + x] - exact))));
    }
  }
  // A level is 1/16 pixel at this spread: within a tenth of a pixel.
  EXPECT_LE(largest, 2);
}

// Coverage that makes many exact ties between samples and many edges:
// random bytes, lone full samples on empty ground, and random boxes with
// soft edges.
enum class RandomShape { Noise, Specks, Boxes };

std::vector<std::uint8_t> RandomCoverage(std::mt19937& random, RandomShape shape, std::uint32_t width,
                                         std::uint32_t height) {
  std::vector<std::uint8_t> coverage(std::size_t{width} * height, 0);
  std::uniform_int_distribution<int> byte(0, 255);
  if (shape == RandomShape::Noise) {
    for (std::uint8_t& value : coverage) value = static_cast<std::uint8_t>(byte(random));
  } else if (shape == RandomShape::Specks) {
    for (std::uint8_t& value : coverage) value = byte(random) < 3 ? 255 : 0;
  } else {
    for (int box = 0; box < 4; ++box) {
      const std::uint32_t left = random() % width;
      const std::uint32_t top = random() % height;
      const std::uint32_t right = std::min(width, left + 1 + static_cast<std::uint32_t>(random() % (width / 2 + 1)));
      const std::uint32_t bottom = std::min(height, top + 1 + static_cast<std::uint32_t>(random() % (height / 2 + 1)));
      for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < right; ++x) {
          const bool edge = x == left || y == top || x + 1 == right || y + 1 == bottom;
          coverage[std::size_t{y} * width + x] = edge ? static_cast<std::uint8_t>(byte(random)) : 255;
        }
      }
    }
  }
  return coverage;
}

// SignedDistanceField finds the nearest samples by its own search wherever
// that breaks ties as the envelope does; every byte must be the envelope's,
// as fields baked before it were.
TEST(DistanceField, TheTransformsSearchGivesTheEnvelopesFieldOnRandomCoverage) {
  std::mt19937 random(20270103);
  int compared = 0;
  for (const std::uint32_t factor : {1u, 3u, 5u, 7u}) {
    // Past these spreads SignedDistanceField takes the envelope itself.
    for (std::int32_t spread = 1; 2 * (spread * static_cast<std::int32_t>(factor) + 1) <= 74 && spread <= 32;
         ++spread) {
      for (int trial = 0; trial < 12; ++trial) {
        const auto shape = static_cast<RandomShape>(trial % 3);
        const std::uint32_t width = factor * (2 + static_cast<std::uint32_t>(random() % 40));
        const std::uint32_t height = factor * (2 + static_cast<std::uint32_t>(random() % 40));
        const std::vector<std::uint8_t> coverage = RandomCoverage(random, shape, width, height);
        const CoverageSamples samples{width, height, factor, coverage.data()};
        ASSERT_EQ(SignedDistanceField(samples, spread), SignedDistanceFieldByEnvelopes(samples, spread))
            << "factor " << factor << ", spread " << spread << ", shape " << static_cast<int>(shape) << ", " << width
            << " x " << height;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 12 * (32 + 12 + 7 + 5));
}

std::vector<std::uint32_t> OverlapCodes() { return {'A', 'B', 'C'}; }

TEST(DistanceField, OverlappingContoursAndABowTieComeOutFilled) {
  const FontFace face = testing::OpenSizedFace(ZEP_OVERLAP_FONT, 32);
  GlyphRasterizer rasterizer(face, FieldStyle(kSpread));
  const testing::ReferenceFace atSize = testing::OpenReferenceFace(ZEP_OVERLAP_FONT, 32);
  const testing::ReferenceFace scaled = testing::OpenReferenceFace(ZEP_OVERLAP_FONT, 32 * kScale);
  for (const std::uint32_t code : OverlapCodes()) {
    const PlacedBitmap reference = FreeTypeCoverage(scaled.face.get(), code);
    Errors baked;
    AddErrors(BakedField(rasterizer, code), reference, baked);
    Errors outline;
    AddErrors(FreeTypeSdf(atSize.face.get(), code, FreeTypeField::Outline, kSpread), reference, outline);
    std::printf("%c: wrong side at %dx: baked %.4f, FreeType sdf %.4f\n", static_cast<char>(code), kScale,
                baked.WrongShare(), outline.WrongShare());
    // Only at the corners, which any field drawn bilinearly rounds off, do
    // a few pixels land on the wrong side (measured: at most 0.13 %);
    // FreeType 2.12's outline renderer draws the inner edges as holes
    // (11 to 36 % of these pixels).
    EXPECT_LT(baked.WrongShare(), 0.005) << static_cast<char>(code);
    EXPECT_LT(baked.Mean(), 0.01) << static_cast<char>(code);
  }
}

TEST(DistanceField, AGlyphWithNothingToDrawIsAnEmptyCell) {
  struct Case {
    const std::string font;
    std::int32_t size;
    std::uint32_t code;
  };
  // IPAGothic's low line at 16 px has no coverage rows at all.
  const Case cases[] = {{ZEP_OVERLAP_FONT, 32, ' '}, {testing::kDejaVuSans, 32, ' '}, {testing::kIpaGothic, 16, '_'}};
  for (const Case& test : cases) {
    const FontFace face = testing::OpenSizedFace(test.font, test.size);
    GlyphRasterizer rasterizer(face, FieldStyle(kSpread));
    GlyphMetrics metrics;
    ASSERT_EQ(rasterizer.Measure(test.code, metrics), GlyphLoad::Rendered) << test.font;
    BitmapView bitmap;
    ASSERT_TRUE(rasterizer.Render(test.code, bitmap)) << test.font;
    EXPECT_EQ(bitmap.width, metrics.width) << test.font;
    EXPECT_EQ(bitmap.rows, metrics.height) << test.font;
    if (test.code == ' ') {
      EXPECT_EQ(metrics.width, 0u);
      EXPECT_GT(metrics.advance, 0u);
    }
  }
}

}  // namespace
}  // namespace zep
