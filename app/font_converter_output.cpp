#include "app/font_converter.h"

#include "platform/console.h"

namespace zep {

// Placeholders until page packing and the output files land.
bool FontConverter::GenerateTextures() {
  platform::WriteStandardError("Error: texture generation is not available yet.\n");
  return false;
}
bool FontConverter::SaveTexture(std::uint32_t) { return false; }
bool FontConverter::WriteJsonMetrics() { return false; }
bool FontConverter::WriteBinaryMetrics() { return false; }

}  // namespace zep
