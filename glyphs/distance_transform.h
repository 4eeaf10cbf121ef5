#pragma once

#include <cstdint>
#include <vector>

namespace zep {

// A coverage bitmap sampled `factor` times finer than the field it becomes:
// every field pixel covers factor x factor samples. `factor` is odd, so the
// centre of a field pixel is the centre of a sample.
struct CoverageSamples {
  std::uint32_t width = 0;  // samples; a multiple of factor
  std::uint32_t height = 0;
  std::uint32_t factor = 1;
  const std::uint8_t* coverage = nullptr;  // 0..255, rows from the top, no padding
};

// The signed distance field of the shape the samples cover, one byte per
// field pixel (width / factor by height / factor, rows from the top): 128 on
// the outline, above inside, below outside, with `spread` pixels mapped to
// 255 and 0. A sample belongs to the shape from half coverage up; distances
// are exact Euclidean distances between sample centres, the outline placed
// between the nearest sample across it and the one before that by their
// coverage.
std::vector<std::uint8_t> SignedDistanceField(const CoverageSamples& samples, std::int32_t spread);

// The same field by the lower envelope of every row's parabolas, which any
// spread can take. SignedDistanceField takes it where the columns that decide
// a value may lie too far apart for its own search to break ties as the
// envelope does; tests hold the two against each other.
std::vector<std::uint8_t> SignedDistanceFieldByEnvelopes(const CoverageSamples& samples, std::int32_t spread);

}  // namespace zep
