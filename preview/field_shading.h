#pragma once

#include <cstdint>

namespace zep {

// How the preview shows a distance field: as an engine's shader does, the
// field value read as a distance from the outline (128 on it, `spread`
// pixels at 0 and 255), scaled with the text, and that distance as coverage
// over one screen pixel.

// Alpha 0..255 for field value `value` (0..255, may lie between two steps)
// drawn at `scale` times the baked size: 255 x clamp(0.5 + d x scale, 0, 1),
// d = (value - 127.5) x spread / 127.5 pixels; rounded to nearest.
std::uint8_t FieldAlpha(double value, std::int32_t spread, double scale);

// A field of `width` x `height` pixels (rows from the top, `channels`
// values a pixel) sampled bilinearly in `channel` at (x, y), in field pixels
// from its top left corner (a pixel's centre lies half a pixel in); beyond
// the edge it reads as 0, far outside.
double SampleField(const std::uint8_t* field, std::uint32_t width, std::uint32_t height, double x, double y,
                   std::uint32_t channels = 1, std::uint32_t channel = 0);

}  // namespace zep
