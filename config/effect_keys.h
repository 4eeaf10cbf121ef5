#pragma once

#include <vector>

#include "config/config_parser.h"
#include "config/settings.h"

namespace zep {

// The keys of the cell around a glyph and of the effects drawn with it, in
// the order ReadEffectKeys reads them.
std::vector<const char*> EffectKeyNames();

// Reads Padding, Spacing, OutlineWidth, OutlineColor, ShadowOffset,
// ShadowColor, ShadowBlur, EffectLayout and PreviewBackground (the colour the
// preview shows them on) into `settings`; an absent key
// keeps the value `settings` holds (LoadSettings starts from the defaults). False after printing the first value that
// cannot be used, a shadow asked for in the Channels layout, which has no place for it, or an outline, a shadow or the
// Channels layout asked for with a distance field.
bool ReadEffectKeys(const ConfigParser& parser, ConvertSettings& settings);

}  // namespace zep
