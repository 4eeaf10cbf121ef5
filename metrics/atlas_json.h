#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs/character_info.h"
#include "platform/output_set.h"

namespace zep {

// What the atlas layout says of the bake besides its characters and kerning.
struct AtlasFacts {
  std::string type;                // "softmask", "hardmask", "sdf", "msdf" or "mtsdf"
  std::int32_t distanceRange = 0;  // pixels, a distance field's only
  std::int32_t fontSize = 0;       // pixels per em
  std::uint32_t width = 0;         // the one page
  std::uint32_t height = 0;
  std::int32_t lineHeight = 0;  // pixels, as the other outputs give them
  std::int32_t ascender = 0;
  std::int32_t descender = 0;  // below the baseline, so usually negative
  double underlineY = 0;       // ems, the font's own values
  double underlineThickness = 0;
};

// "<basePath>_atlas.json".
std::string AtlasJsonFileName(const std::string& basePath);

// The bake in the layout of msdf-atlas-gen's JSON, for engines written
// against it: "atlas" (type, distanceRange, size, width, height, yOrigin
// "bottom"), "metrics" (emSize 1 and the line values in ems), "glyphs" (each
// character's unicode and advance, and for one that draws something its
// planeBounds, the quad in ems from the pen on the baseline, y up, and its
// atlasBounds, the same quad on the page in pixels, y from the page's
// bottom) and "kerning" (unicode1, unicode2, advance in ems). Every length is
// the bake's own pixels divided by the pixels per em, so a renderer at that
// size puts each glyph on the pixels it was baked for. Written as `path` of
// `outputs`, replacing an earlier file only once it is complete.
bool WriteAtlasJsonFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                        const std::vector<KerningPair>& kerning, const AtlasFacts& facts);

}  // namespace zep
