#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "glyphs/edge_colouring.h"
#include "glyphs/freetype_shape.h"
#include "glyphs/outline_field.h"
#include "glyphs/segment_distance.h"
#include "glyphs/shape_fill.h"
#include "tests/support/reference_face.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

constexpr std::int32_t kSpread = 4;

ShapeSegment Segment(std::initializer_list<ShapePoint> points) {
  ShapeSegment segment;
  segment.order = static_cast<int>(points.size()) - 1;
  std::copy(points.begin(), points.end(), segment.points);
  return segment;
}

// The reference: the distance to the segment cut into 1,024 straight
// pieces (each within a hundred-thousandth of a pixel of the curve at these
// sizes).
double BruteForceDistance(const ShapeSegment& segment, ShapePoint from, int pieces = 1024) {
  double best = INFINITY;
  ShapePoint previous = PointAt(segment, 0);
  for (int i = 1; i <= pieces; ++i) {
    const ShapePoint next = PointAt(segment, static_cast<double>(i) / pieces);
    const ShapePoint along = next - previous;
    const double squared = Dot(along, along);
    const double t = squared > 0 ? std::clamp(Dot(from - previous, along) / squared, 0.0, 1.0) : 0;
    best = std::min(best, Length(previous + t * along - from));
    previous = next;
  }
  return best;
}

TEST(SegmentDistance, AgreesWithAFinelyCutCurveWithinAHundredthOfAPixel) {
  std::mt19937 random(20270103);
  std::uniform_real_distribution<double> coordinate(-20, 20);
  const auto point = [&] { return ShapePoint{coordinate(random), coordinate(random)}; };
  // Random segments of each order and the awkward ones: controls on the
  // chord, a cusp, a loop, a control point on an end, a point.
  std::vector<ShapeSegment> segments = {
      Segment({{0, 0}, {5, 0}, {10, 0}}),
      Segment({{0, 0}, {20, 0}, {10, 0}}),
      Segment({{0, 0}, {10, 10}, {0, 10}, {10, 0}}),
      Segment({{0, 0}, {20, 20}, {-10, 20}, {10, 0}}),
      Segment({{0, 0}, {0, 0}, {10, 5}, {10, 5}}),
      Segment({{3, 3}, {3, 3}, {3, 3}}),
      Segment({{0, 0}, {5, 5}, {5, 5}, {10, 10}}),
  };
  for (int i = 0; i < 60; ++i) {
    segments.push_back(Segment({point(), point()}));
    segments.push_back(Segment({point(), point(), point()}));
    segments.push_back(Segment({point(), point(), point(), point()}));
  }
  double largest = 0;
  for (const ShapeSegment& segment : segments) {
    for (int j = 0; j < 20; ++j) {
      const ShapePoint from = point();
      const NearestPoint nearest = NearestOnSegment(segment, from);
      ASSERT_TRUE(std::isfinite(nearest.distance));
      // The point it names is on the segment, at the distance it gives.
      EXPECT_NEAR(Length(PointAt(segment, nearest.t) - from), nearest.distance, 1e-9);
      largest = std::max(largest, std::abs(nearest.distance - BruteForceDistance(segment, from)));
    }
  }
  std::printf("largest difference from the cut curves: %.2e px\n", largest);
  EXPECT_LT(largest, 1.0 / 64);
}

TEST(SegmentDistance, APartOfASegmentIsMeasuredAlone) {
  const ShapeSegment arc = Segment({{0, 0}, {10, 20}, {20, 0}});
  const ShapeSegment half = PartOf(arc, 0.5, 1);
  for (const ShapePoint from : {ShapePoint{0, 5}, ShapePoint{10, 15}, ShapePoint{25, -3}}) {
    EXPECT_NEAR(NearestOnSegment(arc, from, 0.5, 1).distance, BruteForceDistance(half, from), 1e-4);
  }
}

// A glyph's outline as the plain shape, at `size` pixels, unhinted.
Shape GlyphShape(FT_Face face, std::uint32_t code) {
  EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING), 0) << code;
  return ShapeOfOutline(face->glyph->outline);
}

std::vector<std::uint32_t> SampleCodes() {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0x21; code < 0x7F; code += 3) codes.push_back(code);
  for (std::uint32_t code = 0x4E00; code < 0xA000; code += 613) codes.push_back(code);
  return codes;
}

struct FontCase {
  std::string font;
  std::vector<std::uint32_t> codes;
};

std::vector<FontCase> FontCases() {
  return {
      {testing::kDejaVuSans, SampleCodes()}, {testing::kIpaGothic, SampleCodes()}, {ZEP_OVERLAP_FONT, {'A', 'B', 'C'}}};
}

// Where FreeType's own rendering leaves no doubt (a pixel wholly covered or
// wholly empty), the fill says the same of the pixel's centre.
TEST(ShapeFill, FillsWhatFreeTypeFills) {
  for (const FontCase& test : FontCases()) {
    const testing::ReferenceFace reference = testing::OpenReferenceFace(test.font, 40);
    FT_Face face = reference.face.get();
    for (const std::uint32_t code : test.codes) {
      if (FT_Get_Char_Index(face, code) == 0) continue;
      const ShapeFill fill(GlyphShape(face, code));
      ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      int disagreements = 0;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const unsigned coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
          if (coverage != 0 && coverage != 255) continue;
          const ShapePoint centre{face->glyph->bitmap_left + 0.5 + column, face->glyph->bitmap_top - 0.5 - row};
          disagreements += fill.Inside(centre) != (coverage == 255);
        }
      }
      EXPECT_EQ(disagreements, 0) << test.font << " U+" << std::hex << code;
    }
  }
}

// A line through the lowest point of a curve that leaves it level only
// touches it: the points along it beside the curve stay outside. (A root at
// the tangent, lost to rounding, once counted a crossing at the curve's far
// end.)
TEST(ShapeFill, ALineTouchingACurvesLowestPointCrossesNothing) {
  // The bowl of Noto Sans CJK JP's g at 32 px, in 26.6 units over 64.
  const ShapePoint start{561 / 64.0, 352 / 64.0};
  const ShapePoint top{969 / 64.0, 739 / 64.0};
  Shape bowl;
  bowl.contours.push_back({{Segment({start, {791 / 64.0, 352 / 64.0}, {969 / 64.0, 502 / 64.0}, top}),
                            Segment({top, {start.x, top.y}}), Segment({{start.x, top.y}, start})}});
  const ShapeFill fill(bowl);
  std::vector<Crossing> crossings;
  fill.CrossingsAt(start.y, crossings);
  int winding = 0;
  for (const Crossing& crossing : crossings) {
    if (crossing.x > start.x + 1e-6) winding += crossing.direction;
  }
  EXPECT_EQ(winding, 0);
  for (const double x : {9.5, 12.0, 14.5}) EXPECT_FALSE(fill.Inside({x, start.y})) << x;
  EXPECT_TRUE(fill.Inside({10.0, 11.0}));
}

// The field's box as the bake gives it: the outline's, grown by the spread.
FieldGrid GridOf(FT_Face face) {
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  return {std::floor(box.xMin / 64.0) - kSpread, std::ceil(box.yMax / 64.0) + kSpread,
          static_cast<std::uint32_t>(std::ceil(box.xMax / 64.0) - std::floor(box.xMin / 64.0)) + 2 * kSpread,
          static_cast<std::uint32_t>(std::ceil(box.yMax / 64.0) - std::floor(box.yMin / 64.0)) + 2 * kSpread};
}

// The one-channel field's value at every texel is the distance to the
// nearest point of the cut outline, signed by the fill: within a level; at
// 80 px the field is worked out in two bands of rows.
TEST(OutlineField, SingleChannelGivesTheDistanceToTheOutline) {
  const testing::ReferenceFace small = testing::OpenReferenceFace(testing::kDejaVuSans, 24);
  const testing::ReferenceFace large = testing::OpenReferenceFace(testing::kDejaVuSans, 80);
  for (const auto& [face, code] :
       {std::pair{small.face.get(), 'a'}, std::pair{small.face.get(), 'g'}, std::pair{small.face.get(), 'W'},
        std::pair{small.face.get(), '@'}, std::pair{small.face.get(), '8'}, std::pair{large.face.get(), 'g'}}) {
    const Shape shape = GlyphShape(face, static_cast<std::uint32_t>(code));
    const FieldGrid grid = GridOf(face);
    const OutlineField field = OutlineDistanceField(shape, OutlineFieldKind::Single, grid, kSpread);
    ASSERT_EQ(field.values.size(), std::size_t{grid.width} * grid.height);
    const ShapeFill fill(shape);
    int largest = 0;
    for (std::uint32_t row = 0; row < grid.height; ++row) {
      for (std::uint32_t column = 0; column < grid.width; ++column) {
        const ShapePoint centre{grid.left + 0.5 + column, grid.top - 0.5 - row};
        double distance = INFINITY;
        for (const ShapeContour& contour : shape.contours) {
          for (const ShapeSegment& segment : contour.segments) {
            distance = std::min(distance, BruteForceDistance(segment, centre, 64));
          }
        }
        const double exact =
            std::clamp(127.5 + (fill.Inside(centre) ? distance : -distance) * 127.5 / kSpread, 0.0, 255.0);
        largest =
            std::max(largest, static_cast<int>(std::lround(std::abs(field.values[row * grid.width + column] - exact))));
      }
    }
    EXPECT_LE(largest, 1) << code << " at " << face->size->metrics.y_ppem;
  }
}

// The two edges at every corner each hold a channel the other lacks, so the
// median keeps the corner.
TEST(EdgeColouring, EdgesMeetingAtACornerDifferInTwoChannels) {
  for (const FontCase& test : FontCases()) {
    const testing::ReferenceFace reference = testing::OpenReferenceFace(test.font, 32);
    for (const std::uint32_t code : test.codes) {
      if (FT_Get_Char_Index(reference.face.get(), code) == 0) continue;
      const ColouredShape coloured = ColourEdges(WithoutDegenerateParts(GlyphShape(reference.face.get(), code)));
      for (std::size_t c = 0; c < coloured.shape.contours.size(); ++c) {
        const std::vector<ShapeSegment>& segments = coloured.shape.contours[c].segments;
        for (std::size_t i = 0; i < segments.size(); ++i) {
          const std::size_t previous = (i + segments.size() - 1) % segments.size();
          if (!IsCorner(DirectionAt(segments[previous], 1), DirectionAt(segments[i], 0))) continue;
          const std::uint8_t before = coloured.colours[c][previous];
          const std::uint8_t after = coloured.colours[c][i];
          EXPECT_NE(before & ~after, 0) << test.font << " U+" << std::hex << code;
          EXPECT_NE(after & ~before, 0) << test.font << " U+" << std::hex << code;
        }
      }
    }
  }
}

double Median(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// The field drawn at `scale` times its size (bilinear, the median of three
// channels for a multi-channel field) against FreeType's rendering at that
// size: the mean alpha error, and the pixels wrong by more than half that
// lie two baked pixels or more from any partly covered reference pixel.
struct Rebuilt {
  double sum = 0;
  std::uint64_t pixels = 0;
  std::uint64_t farWrong = 0;
};

double Sample(const OutlineField& field, std::uint32_t channel, double x, double y) {
  const double column = x - 0.5;
  const double row = y - 0.5;
  const double left = std::floor(column);
  const double top = std::floor(row);
  const auto at = [&](double c, double r) {
    if (c < 0 || r < 0 || c >= field.width || r >= field.height) return 0.0;
    return static_cast<double>(
        field.values[(static_cast<std::size_t>(r) * field.width + static_cast<std::size_t>(c)) * field.channels +
                     channel]);
  };
  const double u = column - left;
  const double v = row - top;
  return (at(left, top) * (1 - u) + at(left + 1, top) * u) * (1 - v) +
         (at(left, top + 1) * (1 - u) + at(left + 1, top + 1) * u) * v;
}

// The field over `grid` drawn `scale` times larger at the point `at` (in
// the field's pixels), as an engine draws it: the median of a multi-channel
// field.
double DrawnAt(const OutlineField& field, const FieldGrid& grid, ShapePoint at, int scale) {
  const double fx = at.x - grid.left;
  const double fy = grid.top - at.y;
  double value = Sample(field, 0, fx, fy);
  if (field.channels == 3) value = Median(value, Sample(field, 1, fx, fy), Sample(field, 2, fx, fy));
  return std::clamp((value - 127.5) / 128 * kSpread * scale + 0.5, 0.0, 1.0);
}

// FreeType's coverage of the pixel (x, y) (y upward) of the glyph in `slot`, 0 outside its bitmap.
double CoverageAt(FT_GlyphSlot slot, std::int64_t x, std::int64_t y) {
  const FT_Bitmap& bitmap = slot->bitmap;
  const std::int64_t column = x - slot->bitmap_left;
  const std::int64_t row = slot->bitmap_top - 1 - y;
  if (column < 0 || row < 0 || column >= bitmap.width || row >= bitmap.rows) return 0.0;
  return bitmap.buffer[row * bitmap.pitch + column] / 255.0;
}

// Calls visit(x, y, at) for every pixel (x, y) of the field's texels drawn
// `scale` times larger, `at` its centre in the field's pixels.
template <typename Visit>
void ForEachDrawnPixel(const FieldGrid& grid, int scale, Visit visit) {
  const std::int64_t left = static_cast<std::int64_t>(grid.left) * scale;
  const std::int64_t top = static_cast<std::int64_t>(grid.top) * scale;
  for (std::int64_t y = top - std::int64_t{grid.height} * scale; y < top; ++y) {
    for (std::int64_t x = left; x < left + std::int64_t{grid.width} * scale; ++x) {
      visit(x, y, ShapePoint{(x + 0.5) / scale, (y + 0.5) / scale});
    }
  }
}

void AddRebuilt(const OutlineField& field, const FieldGrid& grid, FT_GlyphSlot scaledSlot, int scale,
                Rebuilt& rebuilt) {
  const auto coverage = [&](std::int64_t x, std::int64_t y) { return CoverageAt(scaledSlot, x, y); };
  ForEachDrawnPixel(grid, scale, [&](std::int64_t x, std::int64_t y, ShapePoint at) {
    const double alpha = DrawnAt(field, grid, at, scale);
    const double expected = coverage(x, y);
    rebuilt.sum += std::abs(alpha - expected);
    ++rebuilt.pixels;
    if (std::abs(alpha - expected) <= 0.5) return;
    bool nearEdge = false;
    for (std::int64_t dy = -2 * scale; dy <= 2 * scale && !nearEdge; ++dy) {
      for (std::int64_t dx = -2 * scale; dx <= 2 * scale && !nearEdge; ++dx) {
        const double c = coverage(x + dx, y + dy);
        nearEdge = (c > 0 && c < 1) || (c >= 0.5) != (expected >= 0.5);
      }
    }
    rebuilt.farWrong += !nearEdge;
  });
}

struct KindErrors {
  Rebuilt single;
  Rebuilt multi;
  Rebuilt multiAlpha;  // the true distance in the fourth channel of the multi-and-true field
};

KindErrors RebuildErrors(const std::string& font, std::int32_t size, const std::vector<std::uint32_t>& codes,
                         int scale) {
  const testing::ReferenceFace atSize = testing::OpenReferenceFace(font, static_cast<FT_UInt>(size));
  const testing::ReferenceFace scaled = testing::OpenReferenceFace(font, static_cast<FT_UInt>(size * scale));
  KindErrors errors;
  for (const std::uint32_t code : codes) {
    if (FT_Get_Char_Index(atSize.face.get(), code) == 0) continue;
    const Shape shape = GlyphShape(atSize.face.get(), code);
    FT_BBox box;
    FT_Outline_Get_CBox(&atSize.face->glyph->outline, &box);
    const FieldGrid grid{
        std::floor(box.xMin / 64.0) - kSpread, std::ceil(box.yMax / 64.0) + kSpread,
        static_cast<std::uint32_t>(std::ceil(box.xMax / 64.0) - std::floor(box.xMin / 64.0)) + 2 * kSpread,
        static_cast<std::uint32_t>(std::ceil(box.yMax / 64.0) - std::floor(box.yMin / 64.0)) + 2 * kSpread};
    EXPECT_EQ(FT_Load_Char(scaled.face.get(), code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    AddRebuilt(OutlineDistanceField(shape, OutlineFieldKind::Single, grid, kSpread), grid, scaled.face->glyph, scale,
               errors.single);
    AddRebuilt(OutlineDistanceField(shape, OutlineFieldKind::MultiChannel, grid, kSpread), grid, scaled.face->glyph,
               scale, errors.multi);
    OutlineField both = OutlineDistanceField(shape, OutlineFieldKind::MultiAndTrue, grid, kSpread);
    OutlineField alpha{both.width, both.height, 1, {}};
    for (std::size_t i = 3; i < both.values.size(); i += 4) alpha.values.push_back(both.values[i]);
    AddRebuilt(alpha, grid, scaled.face->glyph, scale, errors.multiAlpha);
  }
  return errors;
}

double Mean(const Rebuilt& rebuilt) { return rebuilt.pixels == 0 ? 0 : rebuilt.sum / rebuilt.pixels; }

// Drawn 8 times larger, the multi-channel field comes far closer to
// FreeType's rendering than the one-channel field (which rounds every
// corner), and neither leaves a wrong pixel away from the edges: on Latin
// capitals, kanji and overlapping contours.
TEST(OutlineField, MultiChannelKeepsCornersAndLeavesNoArtifacts) {
  struct Case {
    std::string font;
    std::vector<std::uint32_t> codes;
    double gain;  // how many times closer the median must come
  };
  const Case cases[] = {
      {testing::kDejaVuSans, {'A', 'M', 'W', 'N', 'Z', 'k', 'x', '4', '#', '*'}, 2.5},
      {testing::kIpaGothic, {0x6F22, 0x5B57, 0x8DDD, 0x96E2, 0x5834, 0x9B31, 0x4E00, 0x4E59}, 1.5},
      {ZEP_OVERLAP_FONT, {'A', 'B', 'C'}, 1.5},
  };
  for (const Case& test : cases) {
    const KindErrors errors = RebuildErrors(test.font, 32, test.codes, 8);
    std::printf("%s at 8x: mean error SDF %.4f, MSDF %.4f, MTSDF alpha %.4f\n", test.font.c_str(), Mean(errors.single),
                Mean(errors.multi), Mean(errors.multiAlpha));
    EXPECT_LT(Mean(errors.multi) * test.gain, Mean(errors.single)) << test.font;
    EXPECT_EQ(Mean(errors.multiAlpha), Mean(errors.single)) << test.font;
    EXPECT_EQ(errors.single.farWrong, 0u) << test.font;
    EXPECT_EQ(errors.multi.farWrong, 0u) << test.font;
  }
}

// Where an edge runs along a row of texel centres (the tops of DejaVu
// Sans's v, u and y at 32 px), its texels hold the byte nearest 0, which
// reads a hair off the outline on one side or the other. That is no clash:
// the corners at the edge's ends keep the median's sharpness. Drawn 8
// times larger, within a baked pixel of those corners, the multi-channel
// field comes several times closer to FreeType's rendering than the
// one-channel field (when the byte nearest 0 counted as a clash, the
// correction rounded them: v, u and y came only 1.4 to 1.7 times closer).
TEST(OutlineField, EdgesAlongTexelCentresKeepTheirCorners) {
  constexpr int kScale = 8;
  const testing::ReferenceFace atSize = testing::OpenReferenceFace(testing::kDejaVuSans, 32);
  const testing::ReferenceFace scaled = testing::OpenReferenceFace(testing::kDejaVuSans, 32 * kScale);
  for (const std::uint32_t code : {'v', 'u', 'y'}) {
    const Shape shape = GlyphShape(atSize.face.get(), code);
    const FieldGrid grid = GridOf(atSize.face.get());
    std::vector<ShapePoint> corners;
    for (const ShapeContour& contour : shape.contours) {
      for (std::size_t i = 0; i < contour.segments.size(); ++i) {
        const ShapeSegment& previous = contour.segments[(i + contour.segments.size() - 1) % contour.segments.size()];
        const ShapePoint in = DirectionAt(previous, 1);
        const ShapePoint out = DirectionAt(contour.segments[i], 0);
        // Turning by more than 30 degrees.
        if (Dot(in, out) <= 0 || std::abs(Cross(in, out)) > 0.5 * Length(in) * Length(out))
          corners.push_back(contour.segments[i].Start());
      }
    }
    ASSERT_FALSE(corners.empty());
    const OutlineField single = OutlineDistanceField(shape, OutlineFieldKind::Single, grid, kSpread);
    const OutlineField multi = OutlineDistanceField(shape, OutlineFieldKind::MultiChannel, grid, kSpread);
    ASSERT_EQ(FT_Load_Char(scaled.face.get(), code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = scaled.face->glyph;
    double singleError = 0;
    double multiError = 0;
    ForEachDrawnPixel(grid, kScale, [&](std::int64_t x, std::int64_t y, ShapePoint at) {
      if (std::none_of(corners.begin(), corners.end(), [&](ShapePoint c) { return Length(c - at) <= 1; })) return;
      const double truth = CoverageAt(slot, x, y);
      multiError += std::abs(DrawnAt(multi, grid, at, kScale) - truth);
      singleError += std::abs(DrawnAt(single, grid, at, kScale) - truth);
    });
    std::printf("%c: error near corners at 8x, SDF %.1f, MSDF %.1f\n", static_cast<char>(code), singleError,
                multiError);
    EXPECT_LT(multiError * 4, singleError) << static_cast<char>(code);
  }
}

// The corners of the filled shape's outline: where its contours turn, on
// the outline, and where they cross.
std::vector<ShapePoint> OutlineCorners(const Shape& shape) {
  const ShapeFill fill(shape);
  std::vector<ShapePoint> corners;
  for (const BoundarySpan& span : BoundarySpansOf(shape, fill)) {
    const ShapeContour& contour = shape.contours[span.contour];
    const ShapeSegment& segment = contour.segments[span.segment];
    if (span.t0 > 0) corners.push_back(PointAt(segment, span.t0));
    if (span.t1 < 1) corners.push_back(PointAt(segment, span.t1));
    const ShapeSegment& previous =
        contour.segments[(span.segment + contour.segments.size() - 1) % contour.segments.size()];
    if (span.t0 <= 0 && IsCorner(DirectionAt(previous, 1), DirectionAt(segment, 0))) corners.push_back(segment.Start());
  }
  return corners;
}

// Kanji whose multi-channel fields at 24 px showed specks and nicks beside
// strokes where one meets another (at 8 times, pixels wrong by a quarter
// more than in the one-channel field: 102, 24, 24, 21, 18 and 3 before the
// clash correction looked for medians near 0 away from the outline; 26, 3,
// 5, 4, 2 and 3 after; 2, 1, 0, 0, 0 and 1 once it also looked for an
// outline drawn out of place and mended a clash with the fewest texels).
// Near the outline's corners, where the multi-channel field is the sharper
// one, nothing is counted.
TEST(OutlineField, MultiChannelLeavesFewNicksWhereKanjiStrokesMeet) {
  constexpr int kScale = 8;
  const std::vector<std::uint32_t> codes = {0x84BF, 0x6F35, 0x9786, 0x5116, 0x8667, 0x6F22};
  const testing::ReferenceFace atSize = testing::OpenReferenceFace(testing::kIpaGothic, 24);
  const testing::ReferenceFace scaled = testing::OpenReferenceFace(testing::kIpaGothic, 24 * kScale);
  std::uint64_t nicks = 0;
  for (const std::uint32_t code : codes) {
    const Shape shape = GlyphShape(atSize.face.get(), code);
    const FieldGrid grid = GridOf(atSize.face.get());
    const std::vector<ShapePoint> corners = OutlineCorners(WithoutDegenerateParts(shape));
    const OutlineField single = OutlineDistanceField(shape, OutlineFieldKind::Single, grid, kSpread);
    const OutlineField multi = OutlineDistanceField(shape, OutlineFieldKind::MultiChannel, grid, kSpread);
    ASSERT_EQ(FT_Load_Char(scaled.face.get(), code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = scaled.face->glyph;
    std::uint64_t glyphNicks = 0;
    ForEachDrawnPixel(grid, kScale, [&](std::int64_t x, std::int64_t y, ShapePoint at) {
      if (std::any_of(corners.begin(), corners.end(), [&](ShapePoint c) { return Length(c - at) <= 0.5; })) return;
      const double truth = CoverageAt(slot, x, y);
      const double multiError = std::abs(DrawnAt(multi, grid, at, kScale) - truth);
      const double singleError = std::abs(DrawnAt(single, grid, at, kScale) - truth);
      glyphNicks += multiError > 0.25 && multiError > singleError + 0.25;
    });
    std::printf("U+%04X: %llu pixels wrong by a quarter more than the one-channel field\n", code,
                static_cast<unsigned long long>(glyphNicks));
    nicks += glyphNicks;
  }
  EXPECT_LE(nicks, 15u);
}

// Contours the other way round, or a glyph's contours listed twice, fill
// the same shape and give the same field.
TEST(OutlineField, WindingAndRepeatedContoursChangeNothing) {
  const testing::ReferenceFace reference = testing::OpenReferenceFace(testing::kDejaVuSans, 24);
  const Shape shape = GlyphShape(reference.face.get(), 'B');
  Shape reversed = shape;
  for (ShapeContour& contour : reversed.contours) {
    std::reverse(contour.segments.begin(), contour.segments.end());
    for (ShapeSegment& segment : contour.segments) std::reverse(segment.points, segment.points + segment.order + 1);
  }
  Shape doubled = shape;
  doubled.contours.insert(doubled.contours.end(), shape.contours.begin(), shape.contours.end());
  const FieldGrid grid{-4, 22, 24, 30};
  const std::vector<std::uint8_t> single = OutlineDistanceField(shape, OutlineFieldKind::Single, grid, kSpread).values;
  EXPECT_EQ(OutlineDistanceField(reversed, OutlineFieldKind::Single, grid, kSpread).values, single);
  EXPECT_EQ(OutlineDistanceField(doubled, OutlineFieldKind::Single, grid, kSpread).values, single);
  // Reversed, the edges are coloured from another start; the true distance
  // stays, and the median still puts every texel on its side.
  const OutlineField both = OutlineDistanceField(reversed, OutlineFieldKind::MultiAndTrue, grid, kSpread);
  for (std::size_t texel = 0; texel < single.size(); ++texel) {
    const std::uint8_t* value = &both.values[texel * 4];
    EXPECT_EQ(value[3], single[texel]) << texel;
    EXPECT_EQ(Median(value[0], value[1], value[2]) >= 128, single[texel] >= 128) << texel;
  }
}

// Nothing to draw, or only degenerate parts: a field wholly outside; a
// contour with such parts gives the field of the contour without them.
TEST(OutlineField, DegenerateOutlinesDrawNothingAndBreakNothing) {
  const FieldGrid grid{0, 10, 10, 10};
  Shape point;
  point.contours.push_back({{Segment({{5, 5}, {5, 5}})}});
  Shape empty;
  empty.contours.emplace_back();
  for (const Shape& shape : {Shape{}, empty, point}) {
    for (const OutlineFieldKind kind :
         {OutlineFieldKind::Single, OutlineFieldKind::MultiChannel, OutlineFieldKind::MultiAndTrue}) {
      const OutlineField field = OutlineDistanceField(shape, kind, grid, kSpread);
      EXPECT_EQ(field.values.size(), std::size_t{100} * field.channels);
      EXPECT_TRUE(std::all_of(field.values.begin(), field.values.end(), [](std::uint8_t v) { return v == 0; }));
    }
  }
  // A square drawn with a zero-length line, a quadratic whose control lies
  // on its chord, a cubic with a cusp's coincident controls and a cubic
  // back and forth along one line.
  Shape square;
  square.contours.push_back({{Segment({{2, 2}, {2, 2}}), Segment({{2, 2}, {2, 5}, {2, 8}}), Segment({{2, 8}, {8, 8}}),
                              Segment({{8, 8}, {8, 5}, {8, 5}, {8, 2}}), Segment({{8, 2}, {2, 2}})}});
  Shape spike = square;
  spike.contours[0].segments.push_back(Segment({{2, 2}, {6, 6}, {6, 6}, {2, 2}}));
  for (const OutlineFieldKind kind :
       {OutlineFieldKind::Single, OutlineFieldKind::MultiChannel, OutlineFieldKind::MultiAndTrue}) {
    const OutlineField field = OutlineDistanceField(square, kind, grid, kSpread);
    // The centre texel (4.5, 4.5) lies 2.5 pixels inside.
    EXPECT_EQ(field.values[(5 * 10 + 4) * field.channels], FieldByte(2.5, kSpread));
    const OutlineField spiked = OutlineDistanceField(spike, kind, grid, kSpread);
    EXPECT_EQ(spiked.values.size(), field.values.size());
  }
}

}  // namespace
}  // namespace zep
