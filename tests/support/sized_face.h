#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "font/font_face.h"
#include "platform/file_reading.h"

namespace zep::testing {

// Face 0 of the font file at `path`, opened by the tool's own FontFace and
// sized to `pixelSize` pixels; a test fails when it cannot be. For the suites
// that link font/.
inline FontFace OpenSizedFace(const std::string& path, std::int32_t pixelSize) {
  std::vector<std::uint8_t> bytes;
  FontFace face;
  EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
  EXPECT_EQ(face.Open(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), pixelSize),
            FaceOpening::Opened);
  return face;
}

}  // namespace zep::testing
