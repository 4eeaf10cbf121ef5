// Measures how well distance fields rebuild a glyph drawn larger, and what
// they cost. Each glyph's field (today's coverage-based SDF, the outline's
// SDF, MSDF) is sampled bilinearly at 4 and 8 times its size (the median
// of three channels for MSDF), turned into alpha as an engine does
// (clamp((v - 127.5) / 128 x spread x scale + 0.5)) and held against
// FreeType's unhinted anti-aliased rendering at the larger size:
//   mean     the mean alpha error over the glyphs' boxes grown by the
//            scaled spread and a pixel
//   corner   the mean error within one baked pixel of a sharp corner (the
//            outline turning by more than 30 degrees)
//   far>0.5  pixels wrong by more than half at least one baked pixel from
//            any edge of the reference (artifacts), and on how many glyphs
//   edge>0.5 pixels wrong by more than half anywhere but within half a
//            baked pixel of a corner of the filled shape's outline (where
//            it turns, or where two contours cross): the nicks a field
//            leaves along an edge, which `far` cannot see; of them, those
//            where the outline SDF is right (not a gap or stroke thinner
//            than a texel, which no field keeps); and the largest error off
//            those corners
// Usage:
//   field_quality FONT SIZE CODES [SPREAD]       CODES: ascii | kanji[:STEP] | all[:STEP] | FIRST-LAST (hex)
//                                                  | @FILE (hex codes, one a line)
//   field_quality --time FONT SIZE LISTFILE [SPREAD [KIND]]
//                                                field time for every character of a UTF-8 file (of
//                                                one kind: "coverage SDF", "outline SDF", "MSDF", "MTSDF")
//   field_quality --picture FONT SIZE SCALE TEXT OUT.pgm   the text drawn from SDF (top) and MSDF (below)
//   field_quality --errors FONT SIZE SCALE CODE OUT.pgm    FreeType's rendering, the MSDF drawn, their error

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font/freetype_handles.h"
#include "glyphs/distance_field_glyph.h"
#include "glyphs/edge_colouring.h"
#include "glyphs/freetype_shape.h"
#include "glyphs/outline_field.h"
#include "glyphs/outline_field_mode.h"
#include "glyphs/shape_fill.h"
#include "preview/field_shading.h"
#include "text/unicode_reader.h"

namespace {

using zep::OutlineFieldKind;

struct Face {
  zep::FreeTypeLibrary library;
  zep::FreeTypeFace face;
};

bool OpenFace(const char* path, FT_UInt size, Face& opened) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  opened.library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return false;
  opened.face.reset(face);
  return FT_Set_Pixel_Sizes(face, 0, size) == 0;
}

// A field or a bitmap on the pixel grid: top left corner at (left, top),
// y upward, rows from the top, `channels` values a pixel.
struct Placed {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 1;
  std::vector<std::uint8_t> values;

  double At(std::int64_t x, std::int64_t y, std::uint32_t channel = 0) const {  // 0 beyond the edge
    const std::int64_t column = x - left;
    const std::int64_t row = top - 1 - y;
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    return values[(static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)) * channels + channel];
  }
};

enum Kind { kCoverageSdf, kOutlineSdf, kMsdf, kKinds };
const char* const kKindNames[kKinds] = {"coverage SDF", "outline SDF", "MSDF"};

struct Glyph {
  bool drawn = false;
  zep::Shape shape;
  Placed fields[kKinds];
  double seconds[kKinds] = {};
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The glyph's fields at the face's size, each in the box today's field
// mode gives it: the outline's box in whole pixels grown by the spread.
Glyph MakeFields(FT_Face face, std::uint32_t code, std::int32_t spread) {
  Glyph glyph;
  if (FT_Load_Char(face, code, zep::kDistanceFieldLoadFlags) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return glyph;
  const zep::GlyphMetrics metrics = zep::MeasureFieldGlyph(slot, spread);
  if (metrics.width == 0 || metrics.height == 0) return glyph;
  glyph.drawn = true;
  double start = Now();
  glyph.shape = zep::ShapeOfOutline(slot->outline);
  const zep::FieldGrid grid = zep::FieldGridOf(metrics);
  const OutlineFieldKind kinds[] = {OutlineFieldKind::Single, OutlineFieldKind::MultiChannel};
  for (int k = 0; k < 2; ++k) {
    start = Now();
    zep::OutlineField field = zep::OutlineDistanceField(glyph.shape, kinds[k], grid, spread);
    glyph.seconds[kOutlineSdf + k] = Now() - start;
    glyph.fields[kOutlineSdf + k] = {metrics.bearingX, metrics.bearingY, field.width,
                                     field.height,     field.channels,   std::move(field.values)};
  }
  start = Now();
  std::vector<std::uint8_t> coverage;
  zep::RenderFieldGlyph(slot, spread, coverage);
  glyph.seconds[kCoverageSdf] = Now() - start;
  glyph.fields[kCoverageSdf] = {metrics.bearingX,   metrics.bearingY, metrics.width, metrics.height, 1,
                                std::move(coverage)};
  return glyph;
}

Placed Reference(FT_Face face, std::uint32_t code) {
  Placed placed;
  if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING) != 0) return placed;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return placed;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  placed = {face->glyph->bitmap_left, face->glyph->bitmap_top, bitmap.width, bitmap.rows, 1, {}};
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* start = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    placed.values.insert(placed.values.end(), start, start + bitmap.width);
  }
  return placed;
}

double Bilinear(const Placed& field, double x, double y, std::uint32_t channel) {
  return zep::SampleField(field.values.data(), field.width, field.height, x, y, field.channels, channel);
}

double Median(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// The alpha 0..1 drawn from `field` at `scale` at pixel (x, y) of the scaled grid.
double DrawnAlpha(const Placed& field, std::int64_t x, std::int64_t y, int scale, std::int32_t spread) {
  const double fieldX = (x + 0.5) / scale - static_cast<double>(field.left);
  const double fieldY = static_cast<double>(field.top) - (y + 0.5) / scale;
  double value = Bilinear(field, fieldX, fieldY, 0);
  if (field.channels >= 3) {
    value = Median(value, Bilinear(field, fieldX, fieldY, 1), Bilinear(field, fieldX, fieldY, 2));
  }
  return std::clamp((value - 127.5) / 128 * spread * scale + 0.5, 0.0, 1.0);
}

struct Errors {
  double sum = 0;
  std::uint64_t pixels = 0;
  double inkSum = 0;  // over the reference bitmap's own box
  std::uint64_t inkPixels = 0;
  double cornerSum = 0;
  std::uint64_t cornerPixels = 0;
  std::uint64_t farWrong = 0;
  std::uint64_t farPixels = 0;
  std::uint64_t glyphsWithArtifacts = 0;
  std::uint64_t worstGlyphArtifacts = 0;
  std::uint32_t worstCode = 0;
  std::uint64_t edgeWrong = 0;  // off the outline's corners
  std::uint64_t edgeWrongSdfRight = 0;
  std::uint64_t worseThanSdf = 0;
  std::uint64_t glyphsEdgeWrong = 0;
  std::uint64_t worstGlyphEdgeWrong = 0;
  std::uint32_t worstEdgeCode = 0;
  double largestOffCorner = 0;
};

std::vector<zep::ShapePoint> SharpCorners(const zep::Shape& shape, int scale) {
  std::vector<zep::ShapePoint> corners;
  const double kSine30 = 0.5;
  for (const zep::ShapeContour& contour : shape.contours) {
    const std::size_t count = contour.segments.size();
    for (std::size_t i = 0; i < count; ++i) {
      const zep::ShapePoint a = zep::DirectionAt(contour.segments[(i + count - 1) % count], 1);
      const zep::ShapePoint b = zep::DirectionAt(contour.segments[i], 0);
      const double la = zep::Length(a);
      const double lb = zep::Length(b);
      if (la == 0 || lb == 0) continue;
      const double cosine = zep::Dot(a, b) / (la * lb);
      const double sine = std::abs(zep::Cross(a, b)) / (la * lb);
      if (cosine <= 0 || sine > kSine30) corners.push_back(static_cast<double>(scale) * contour.segments[i].Start());
    }
  }
  return corners;
}

// The corners of the filled shape's outline, scaled: where two contours
// cross (the ends of the parts of segments that bound the fill), and where
// a contour turns on that outline by more than about 8.6 degrees.
std::vector<zep::ShapePoint> OutlineCorners(const zep::Shape& shape, int scale) {
  const zep::Shape drawn = zep::WithoutDegenerateParts(shape);
  const zep::ShapeFill fill(drawn);
  std::vector<zep::ShapePoint> corners;
  for (const zep::BoundarySpan& span : zep::BoundarySpansOf(drawn, fill)) {
    const zep::ShapeContour& contour = drawn.contours[span.contour];
    const zep::ShapeSegment& segment = contour.segments[span.segment];
    if (span.t0 > 0) corners.push_back(static_cast<double>(scale) * zep::PointAt(segment, span.t0));
    if (span.t1 < 1) corners.push_back(static_cast<double>(scale) * zep::PointAt(segment, span.t1));
    if (span.t0 <= 0) {
      const std::size_t count = contour.segments.size();
      const zep::ShapeSegment& previous = contour.segments[(span.segment + count - 1) % count];
      if (zep::IsCorner(zep::DirectionAt(previous, 1), zep::DirectionAt(segment, 0)))
        corners.push_back(static_cast<double>(scale) * segment.Start());
    }
  }
  return corners;
}

// Stamps the pixels of the box (left, bottom, width, height) within
// `radius` of any of the points.
std::vector<bool> NearPoints(const std::vector<zep::ShapePoint>& points, double radius, std::int64_t left,
                             std::int64_t bottom, std::int64_t width, std::int64_t height) {
  std::vector<bool> near(static_cast<std::size_t>(width * height), false);
  for (const zep::ShapePoint& point : points) {
    for (auto y = std::int64_t(std::floor(point.y - radius)); y <= std::int64_t(std::ceil(point.y + radius)); ++y) {
      for (auto x = std::int64_t(std::floor(point.x - radius)); x <= std::int64_t(std::ceil(point.x + radius)); ++x) {
        const double dx = x + 0.5 - point.x;
        const double dy = y + 0.5 - point.y;
        if (dx * dx + dy * dy > radius * radius || x < left || y < bottom || x >= left + width ||
            y >= bottom + height) {
          continue;
        }
        near[static_cast<std::size_t>((y - bottom) * width + (x - left))] = true;
      }
    }
  }
  return near;
}

// Pixels of the reference's grid near an edge: partly covered, or next to
// a pixel on the other side of half coverage; counted in a summed table so
// that "no edge pixel within the square of radius r" is a lookup.
struct EdgeTable {
  std::int64_t left, bottom, width, height;
  std::vector<std::uint32_t> sums;  // (width + 1) x (height + 1)

  std::uint32_t Count(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const {  // inclusive
    x0 = std::clamp(x0 - left, std::int64_t{0}, width);
    x1 = std::clamp(x1 - left + 1, std::int64_t{0}, width);
    y0 = std::clamp(y0 - bottom, std::int64_t{0}, height);
    y1 = std::clamp(y1 - bottom + 1, std::int64_t{0}, height);
    if (x1 <= x0 || y1 <= y0) return 0;
    auto at = [&](std::int64_t x, std::int64_t y) { return sums[static_cast<std::size_t>(y * (width + 1) + x)]; };
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
  }
};

EdgeTable EdgesOf(const Placed& reference, std::int64_t left, std::int64_t bottom, std::int64_t width,
                  std::int64_t height) {
  EdgeTable table{left, bottom, width, height, std::vector<std::uint32_t>((width + 1) * (height + 1), 0)};
  for (std::int64_t j = 0; j < height; ++j) {
    for (std::int64_t i = 0; i < width; ++i) {
      const std::int64_t x = left + i;
      const std::int64_t y = bottom + j;
      const double own = reference.At(x, y);
      bool edge = own > 0 && own < 255;
      const bool inside = own >= 128;
      for (const auto& step : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        edge = edge || ((reference.At(x + step.first, y + step.second) >= 128) != inside);
      }
      table.sums[static_cast<std::size_t>((j + 1) * (width + 1) + i + 1)] =
          table.sums[static_cast<std::size_t>(j * (width + 1) + i + 1)] +
          table.sums[static_cast<std::size_t>((j + 1) * (width + 1) + i)] -
          table.sums[static_cast<std::size_t>(j * (width + 1) + i)] + (edge ? 1 : 0);
    }
  }
  return table;
}

void AddErrors(const Placed& field, const Placed& sdf, const Placed& reference,
               const std::vector<zep::ShapePoint>& corners, const std::vector<zep::ShapePoint>& outlineCorners,
               int scale, std::int32_t spread, std::uint32_t code, Errors& errors) {
  const std::int64_t margin = scale * (spread + 1);
  const std::int64_t left = reference.left - margin;
  const std::int64_t bottom = std::int64_t{reference.top} - reference.height - margin;
  const std::int64_t width = reference.width + 2 * margin;
  const std::int64_t height = reference.height + 2 * margin;
  const EdgeTable edges = EdgesOf(reference, left, bottom, width, height);
  // Pixels within one baked pixel of a corner, stamped once.
  std::vector<bool> nearCorner(static_cast<std::size_t>(width * height), false);
  for (const zep::ShapePoint& corner : corners) {
    for (std::int64_t y = std::int64_t(std::floor(corner.y)) - scale; y <= std::int64_t(corner.y) + scale; ++y) {
      for (std::int64_t x = std::int64_t(std::floor(corner.x)) - scale; x <= std::int64_t(corner.x) + scale; ++x) {
        const double dx = x + 0.5 - corner.x;
        const double dy = y + 0.5 - corner.y;
        if (dx * dx + dy * dy > double(scale) * scale || x < left || y < bottom || x >= left + width ||
            y >= bottom + height) {
          continue;
        }
        nearCorner[static_cast<std::size_t>((y - bottom) * width + (x - left))] = true;
      }
    }
  }
  const std::vector<bool> nearOutlineCorner = NearPoints(outlineCorners, 0.5 * scale, left, bottom, width, height);
  std::uint64_t artifacts = 0;
  std::uint64_t edgeWrong = 0;
  for (std::int64_t y = bottom; y < bottom + height; ++y) {
    for (std::int64_t x = left; x < left + width; ++x) {
      const double error = std::abs(DrawnAlpha(field, x, y, scale, spread) - reference.At(x, y) / 255.0);
      errors.sum += error;
      ++errors.pixels;
      if (x >= reference.left && x < reference.left + reference.width && y < reference.top &&
          y >= std::int64_t{reference.top} - reference.height) {
        errors.inkSum += error;
        ++errors.inkPixels;
      }
      if (nearCorner[static_cast<std::size_t>((y - bottom) * width + (x - left))]) {
        errors.cornerSum += error;
        ++errors.cornerPixels;
      }
      if (!nearOutlineCorner[static_cast<std::size_t>((y - bottom) * width + (x - left))]) {
        errors.largestOffCorner = std::max(errors.largestOffCorner, error);
        {
          const double sdfError = std::abs(DrawnAlpha(sdf, x, y, scale, spread) - reference.At(x, y) / 255.0);
          if (error > sdfError + 0.25) {
            ++errors.worseThanSdf;
            if (std::getenv("FIELD_QUALITY_SHOW_WORSE") != nullptr && field.channels >= 3) {
              std::printf("worse U+%04X at %.3f, %.3f (baked px), drawn %.2f, error %.2f, SDF's %.2f\n", code,
                          (x + 0.5) / scale, (y + 0.5) / scale, DrawnAlpha(field, x, y, scale, spread), error,
                          sdfError);
            }
          }
        }
        if (error > 0.5) {
          ++edgeWrong;
          const double sdfError = std::abs(DrawnAlpha(sdf, x, y, scale, spread) - reference.At(x, y) / 255.0);
          if (sdfError <= 0.5) ++errors.edgeWrongSdfRight;
          if (std::getenv("FIELD_QUALITY_SHOW_EDGE") != nullptr && field.channels >= 3) {
            std::printf("edge U+%04X at %.3f, %.3f (baked px), drawn %.2f, error %.2f, SDF's %.2f\n", code,
                        (x + 0.5) / scale, (y + 0.5) / scale, DrawnAlpha(field, x, y, scale, spread), error, sdfError);
          }
        }
      }
      if (edges.Count(x - scale, y - scale, x + scale, y + scale) == 0) {
        ++errors.farPixels;
        if (error > 0.5) {
          ++artifacts;
          if (std::getenv("FIELD_QUALITY_SHOW") != nullptr && field.channels >= 3) {
            std::printf("artifact U+%04X at %.3f, %.3f (baked px), drawn %.2f\n", code, (x + 0.5) / scale,
                        (y + 0.5) / scale, DrawnAlpha(field, x, y, scale, spread));
          }
        }
      }
    }
  }
  errors.edgeWrong += edgeWrong;
  if (edgeWrong > 0) ++errors.glyphsEdgeWrong;
  if (edgeWrong > errors.worstGlyphEdgeWrong) {
    errors.worstGlyphEdgeWrong = edgeWrong;
    errors.worstEdgeCode = code;
  }
  errors.farWrong += artifacts;
  if (artifacts > 0) ++errors.glyphsWithArtifacts;
  if (artifacts > errors.worstGlyphArtifacts) {
    errors.worstGlyphArtifacts = artifacts;
    errors.worstCode = code;
  }
}

std::vector<std::uint32_t> CodesOf(const std::string& characters, FT_Face face) {
  if (!characters.empty() && characters[0] == '@') {
    std::ifstream in(characters.substr(1));
    std::vector<std::uint32_t> codes;
    std::string line;
    while (std::getline(in, line)) {
      const std::uint32_t code = static_cast<std::uint32_t>(std::strtoul(line.c_str(), nullptr, 16));
      if (code != 0 && FT_Get_Char_Index(face, code) != 0) codes.push_back(code);
    }
    return codes;
  }
  std::uint32_t first = 0x21;
  std::uint32_t last = 0x7E;
  std::uint32_t step = 1;
  const std::size_t colon = characters.find(':');
  const std::string name = characters.substr(0, colon);
  if (colon != std::string::npos)
    step = static_cast<std::uint32_t>(std::max(1l, std::strtol(characters.c_str() + colon + 1, nullptr, 10)));
  if (name == "kanji") {
    first = 0x4E00;
    last = 0x9FFF;
  } else if (name == "all") {
    first = 0x20;
    last = 0x10FFFF;
  } else if (name != "ascii") {
    first = static_cast<std::uint32_t>(std::strtoul(name.c_str(), nullptr, 16));
    last = static_cast<std::uint32_t>(std::strtoul(name.c_str() + name.find('-') + 1, nullptr, 16));
  }
  std::vector<std::uint32_t> codes;
  std::uint32_t mapped = 0;
  for (std::uint32_t code = first; code <= last; ++code) {
    if (FT_Get_Char_Index(face, code) == 0) continue;
    if (mapped++ % step == 0) codes.push_back(code);
  }
  return codes;
}

int Measure(const char* font, int size, const std::string& characters, std::int32_t spread) {
  Face atSize;
  if (!OpenFace(font, static_cast<FT_UInt>(size), atSize)) return 1;
  const std::vector<std::uint32_t> codes = CodesOf(characters, atSize.face.get());
  const int scales[] = {4, 8};
  Face scaled[2];
  for (int s = 0; s < 2; ++s) {
    if (!OpenFace(font, static_cast<FT_UInt>(size * scales[s]), scaled[s])) return 1;
  }
  Errors errors[2][kKinds];
  double seconds[kKinds] = {};
  std::size_t glyphs = 0;
  for (const std::uint32_t code : codes) {
    const Glyph glyph = MakeFields(atSize.face.get(), code, spread);
    if (!glyph.drawn) continue;
    ++glyphs;
    for (int k = 0; k < kKinds; ++k) seconds[k] += glyph.seconds[k];
    for (int s = 0; s < 2; ++s) {
      const Placed reference = Reference(scaled[s].face.get(), code);
      if (reference.width == 0) continue;
      const std::vector<zep::ShapePoint> corners = SharpCorners(glyph.shape, scales[s]);
      const std::vector<zep::ShapePoint> outlineCorners = OutlineCorners(glyph.shape, scales[s]);
      for (int k = 0; k < kKinds; ++k)
        AddErrors(glyph.fields[k], glyph.fields[kOutlineSdf], reference, corners, outlineCorners, scales[s], spread,
                  code, errors[s][k]);
    }
  }
  std::printf("%s %d px, %s: %zu glyphs, spread %d\n", font, size, characters.c_str(), glyphs, spread);
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < kKinds; ++k) {
      const Errors& e = errors[s][k];
      std::printf(
          "  %dx %-13s mean %.4f (ink box %.4f)  corner %.4f  far>0.5 %llu of %llu px on %llu glyphs (worst U+%04X: "
          "%llu)\n",
          scales[s], kKindNames[k], e.sum / std::max<std::uint64_t>(1, e.pixels),
          e.inkSum / std::max<std::uint64_t>(1, e.inkPixels), e.cornerSum / std::max<std::uint64_t>(1, e.cornerPixels),
          static_cast<unsigned long long>(e.farWrong), static_cast<unsigned long long>(e.farPixels),
          static_cast<unsigned long long>(e.glyphsWithArtifacts), e.worstCode,
          static_cast<unsigned long long>(e.worstGlyphArtifacts));
      std::printf(
          "  %dx %-13s edge>0.5 %llu px on %llu glyphs (worst U+%04X: %llu), %llu where SDF is right; largest off "
          "corners %.3f; worse than SDF by 0.25: %llu\n",
          scales[s], kKindNames[k], static_cast<unsigned long long>(e.edgeWrong),
          static_cast<unsigned long long>(e.glyphsEdgeWrong), e.worstEdgeCode,
          static_cast<unsigned long long>(e.worstGlyphEdgeWrong), static_cast<unsigned long long>(e.edgeWrongSdfRight),
          e.largestOffCorner, static_cast<unsigned long long>(e.worseThanSdf));
    }
  }
  std::printf("  field time per glyph: coverage SDF %.1f us, outline SDF %.1f us, MSDF %.1f us\n",
              1e6 * seconds[0] / std::max<std::size_t>(1, glyphs), 1e6 * seconds[1] / std::max<std::size_t>(1, glyphs),
              1e6 * seconds[2] / std::max<std::size_t>(1, glyphs));
  return 0;
}

std::vector<std::uint32_t> CodesOfFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint32_t> codes;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + i < text.size(); ++i) code = code << 6 | (text[at + i] & 0x3F);
    codes.push_back(code);
    at += length;
  }
  return codes;
}

// Load, outline and field time over a list of characters, one thread; of
// one kind only (its name, as printed) when `only` is given.
int Time(const char* font, int size, const char* list, std::int32_t spread, const char* only) {
  Face face;
  if (!OpenFace(font, static_cast<FT_UInt>(size), face)) return 1;
  const std::vector<std::uint32_t> codes = CodesOfFile(list);
  const char* names[] = {"load only", "coverage SDF", "outline SDF", "MSDF", "MTSDF"};
  for (int kind = 0; kind < 5; ++kind) {
    if (only != nullptr && std::strcmp(only, names[kind]) != 0) continue;
    const double start = Now();
    std::size_t bytes = 0;
    for (const std::uint32_t code : codes) {
      if (FT_Load_Char(face.face.get(), code, zep::kDistanceFieldLoadFlags) != 0) continue;
      FT_GlyphSlot slot = face.face->glyph;
      const zep::GlyphMetrics metrics = zep::MeasureFieldGlyph(slot, spread);
      if (kind == 0 || slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
      if (kind == 1) {
        std::vector<std::uint8_t> field;
        zep::RenderFieldGlyph(slot, spread, field);
        bytes += field.size();
        continue;
      }
      const OutlineFieldKind kinds[] = {OutlineFieldKind::Single, OutlineFieldKind::MultiChannel,
                                        OutlineFieldKind::MultiAndTrue};
      const zep::FieldGrid grid = zep::FieldGridOf(metrics);
      bytes +=
          zep::OutlineDistanceField(zep::ShapeOfOutline(slot->outline), kinds[kind - 2], grid, spread).values.size();
    }
    std::printf("%-13s %zu characters: %.2f s (%zu bytes)\n", names[kind], codes.size(), Now() - start, bytes);
  }
  return 0;
}

// The text drawn at `scale` from the outline SDF (upper row) and the MSDF
// (lower row), as a grey image.
int Picture(const char* font, int size, int scale, const char* text, const char* out, std::int32_t spread) {
  Face face;
  if (!OpenFace(font, static_cast<FT_UInt>(size), face)) return 1;
  const std::vector<std::uint32_t> codes = CodesOfFile(text);
  std::vector<Glyph> glyphs;
  std::vector<std::int64_t> pens;
  std::int64_t pen = 0;
  for (const std::uint32_t code : codes) {
    glyphs.push_back(MakeFields(face.face.get(), code, spread));
    FT_Load_Char(face.face.get(), code, FT_LOAD_NO_HINTING);
    pens.push_back(pen);
    pen += (face.face->glyph->metrics.horiAdvance + 32) >> 6;
  }
  const std::int64_t lineHeight = (face.face->size->metrics.height + 63) >> 6;
  const std::int64_t ascent = (face.face->size->metrics.ascender + 63) >> 6;
  const std::int64_t width = (pen + 2) * scale;
  const std::int64_t height = 2 * lineHeight * scale;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width * height), 255);
  for (int row = 0; row < 2; ++row) {
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
      if (!glyphs[g].drawn) continue;
      const Placed& field = glyphs[g].fields[row == 0 ? kOutlineSdf : kMsdf];
      for (std::int64_t py = 0; py < lineHeight * scale; ++py) {
        for (std::int64_t px = (pens[g] + field.left) * scale; px < (pens[g] + field.left + field.width) * scale;
             ++px) {
          if (px < 0 || px >= width) continue;
          const std::int64_t x = px - pens[g] * scale;
          const std::int64_t y = (ascent * scale) - 1 - py;
          const double alpha = DrawnAlpha(field, x, y, scale, spread);
          std::uint8_t& pixel = image[static_cast<std::size_t>((row * lineHeight * scale + py) * width + px)];
          pixel = static_cast<std::uint8_t>(std::min<double>(pixel, std::lround(255 * (1 - alpha))));
        }
      }
    }
  }
  std::FILE* file = std::fopen(out, "wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "P5\n%lld %lld\n255\n", static_cast<long long>(width), static_cast<long long>(height));
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);
  return 0;
}

// One glyph side by side, as grey images: FreeType's rendering at the
// larger size, the outline SDF and the MSDF drawn at it, and the MSDF's
// error (white: none, black: 1).
int ErrorPicture(const char* font, int size, int scale, std::uint32_t code, const char* out, std::int32_t spread) {
  Face atSize;
  Face scaled;
  if (!OpenFace(font, static_cast<FT_UInt>(size), atSize) ||
      !OpenFace(font, static_cast<FT_UInt>(size * scale), scaled)) {
    return 1;
  }
  const Glyph glyph = MakeFields(atSize.face.get(), code, spread);
  const Placed reference = Reference(scaled.face.get(), code);
  if (!glyph.drawn || reference.width == 0) return 1;
  const std::int64_t margin = scale;
  const std::int64_t left = reference.left - margin;
  const std::int64_t top = reference.top + margin;
  const std::int64_t width = reference.width + 2 * margin;
  const std::int64_t height = reference.height + 2 * margin;
  constexpr int kPanels = 4;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(kPanels * width * height), 255);
  for (std::int64_t row = 0; row < height; ++row) {
    for (std::int64_t column = 0; column < width; ++column) {
      const std::int64_t x = left + column;
      const std::int64_t y = top - 1 - row;
      const double truth = reference.At(x, y) / 255.0;
      const double sdf = DrawnAlpha(glyph.fields[kOutlineSdf], x, y, scale, spread);
      const double drawn = DrawnAlpha(glyph.fields[kMsdf], x, y, scale, spread);
      const double values[kPanels] = {1 - truth, 1 - sdf, 1 - drawn, 1 - std::abs(drawn - truth)};
      for (int panel = 0; panel < kPanels; ++panel) {
        image[static_cast<std::size_t>(row * kPanels * width + panel * width + column)] =
            static_cast<std::uint8_t>(std::lround(255 * values[panel]));
      }
    }
  }
  std::FILE* file = std::fopen(out, "wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "P5\n%lld %lld\n255\n", static_cast<long long>(kPanels * width), static_cast<long long>(height));
  std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--time") == 0) {
    return Time(argv[2], std::atoi(argv[3]), argv[4], argc > 5 ? std::atoi(argv[5]) : 4, argc > 6 ? argv[6] : nullptr);
  }
  if (argc >= 7 && std::strcmp(argv[1], "--picture") == 0) {
    return Picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argv[6], 4);
  }
  if (argc >= 7 && std::strcmp(argv[1], "--errors") == 0) {
    return ErrorPicture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                        static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 16)), argv[6], 4);
  }
  if (argc >= 4) return Measure(argv[1], std::atoi(argv[2]), argv[3], argc > 4 ? std::atoi(argv[4]) : 4);
  std::fprintf(
      stderr,
      "usage: field_quality FONT SIZE CODES [SPREAD] | --time FONT SIZE LIST [SPREAD [KIND]] | --picture ...\n");
  return 1;
}
