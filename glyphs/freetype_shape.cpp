/*
 * Turns a FreeType outline into a Shape by having FT_Outline_Decompose call back for every move,
 * line and curve. The callbacks share one Walk through the user pointer, each segment starting
 * where the one before it ended. A contour is closed when the next begins, the last one after the
 * walk.
 */
#include "glyphs/freetype_shape.h"

#include FT_OUTLINE_H

#include <initializer_list>

namespace zep {
namespace {

ShapePoint PixelsOf(const FT_Vector* vector) {
  return {static_cast<double>(vector->x) / 64.0, static_cast<double>(vector->y) / 64.0};
}

struct Walk {
  Shape shape;
  ShapePoint at;
  ShapePoint contourStart;
};

void CloseContour(Walk& walk) {
  if (walk.shape.contours.empty()) return;
  ShapeContour& contour = walk.shape.contours.back();
  // Equal FreeType coordinates convert to equal doubles, so exact comparison is enough; a contour
  // already back at its start gets no zero-length segment.
  if (walk.at.x != walk.contourStart.x || walk.at.y != walk.contourStart.y) {
    ShapeSegment closing;
    closing.points[0] = walk.at;
    closing.points[1] = walk.contourStart;
    contour.segments.push_back(closing);
  }
  walk.at = walk.contourStart;
}

void Add(Walk& walk, int order, std::initializer_list<ShapePoint> points) {
  if (walk.shape.contours.empty()) walk.shape.contours.emplace_back();
  ShapeSegment segment;
  segment.order = order;
  segment.points[0] = walk.at;
  int i = 1;
  // Slot 0 holds the start, so a conic fills slots 1 and 2.
  for (const ShapePoint point : points) segment.points[i++] = point;
  walk.shape.contours.back().segments.push_back(segment);
  walk.at = segment.End();
}

int MoveTo(const FT_Vector* to, void* user) {
  Walk& walk = *static_cast<Walk*>(user);
  // Must come before the new contour is added, since closing works on the last in the list.
  CloseContour(walk);
  walk.shape.contours.emplace_back();
  walk.at = walk.contourStart = PixelsOf(to);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  Add(*static_cast<Walk*>(user), 1, {PixelsOf(to)});
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Add(*static_cast<Walk*>(user), 2, {PixelsOf(control), PixelsOf(to)});
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  Add(*static_cast<Walk*>(user), 3, {PixelsOf(control1), PixelsOf(control2), PixelsOf(to)});
  return 0;
}

}  // namespace

Shape ShapeOfOutline(const FT_Outline& outline) {
  // Shift and delta of 0 leave coordinates in 26.6 units, as PixelsOf expects: 96 becomes 1.5.
  static const FT_Outline_Funcs kFuncs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  Walk walk;
  FT_Outline copy = outline;  // Decompose takes a non-const outline and only reads it
  if (FT_Outline_Decompose(&copy, &kFuncs, &walk) != 0) return {};
  CloseContour(walk);
  walk.shape.fill = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0 ? FillRule::EvenOdd : FillRule::NonZero;
  return walk.shape;
}

}  // namespace zep
