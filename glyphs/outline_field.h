#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/outline_shape.h"
#include "glyphs/shape_fill.h"

namespace zep {

// What a field computed from the outline holds, texel by texel.
enum class OutlineFieldKind {
  Single,        // one channel: the signed distance to the outline
  MultiChannel,  // red, green, blue: signed pseudo-distances whose median is the outline
  MultiAndTrue,  // the three, and the signed distance in a fourth
};

// The texels a field covers: texel (column, row)'s centre lies at
// (left + column + 0.5, top - row - 0.5) in the shape's pixels.
struct FieldGrid {
  double left = 0;
  double top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A field of `channels` values a texel (interleaved, rows from the top):
// 127.5 of 255 lies on the outline, inside above it, with `spread` pixels
// mapped to 255 and 0, as the coverage-based field maps them.
struct OutlineField {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 1;
  std::vector<std::uint8_t> values;
};

// The field of `shape` over `grid`. Distances are exact to the outline's
// segments (within 1e-6 pixels for cubics); inside and outside are the
// shape's fill. Work is bounded by the texels within the spread of each
// edge. Degenerate parts (segments of one point, empty contours) draw
// nothing; an empty shape gives a field wholly outside.
OutlineField OutlineDistanceField(const Shape& shape, OutlineFieldKind kind, const FieldGrid& grid,
                                  std::int32_t spread);

// The same when the segments of the shape drawn (`shape` for a one-channel
// field; a multi-channel field splits some where it colours them) meet and
// cross within `budget`; nothing, found at the budget's cost, when not.
std::optional<OutlineField> OutlineDistanceFieldWithin(const Shape& shape, OutlineFieldKind kind, const FieldGrid& grid,
                                                       std::int32_t spread, const CrossingBudget& budget);

// The byte for a signed distance in pixels (positive inside).
std::uint8_t FieldByte(double distance, std::int32_t spread);

}  // namespace zep
