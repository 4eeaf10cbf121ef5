#pragma once

#include <string>
#include <vector>

#include "glyphs/character_info.h"
#include "metrics/bmfont_writer.h"
#include "platform/output_set.h"

namespace zep {

// The JSON form of a BMFont descriptor: `<basePath>.json`.
std::string BMFontJsonFileName(const std::string& basePath);

// Hands the descriptor in the JSON layout web loaders read (the objects their
// text and XML parsers make of the other forms) to `write`: "pages" (file
// names), "chars" (id, index: the character's place in the list, char: the
// character itself, width, height, xoffset, yoffset, xadvance, chnl, x, y,
// page), "info" (padding and spacing as arrays), "common", "distanceField"
// for a distance field bake only, and "kernings". `faceName` is the family
// name as the form carries it. False as soon as a piece cannot be written.
bool WriteBMFontJson(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
                     const std::string& faceName, const platform::WritePiece& write);

}  // namespace zep
