#pragma once

#include <tuple>

#include "config/settings.h"

namespace zep::testing {

// Every field of a settings record that a key sets, for comparing whole
// records in tests.
inline auto FieldsOf(const ConvertSettings& s) {
  return std::tie(s.fontPath, s.textFiles, s.fontSize, s.palletWidth, s.palletHeight, s.pixelMode, s.outputBasePath,
                  s.appendAsciiCharacter, s.appendHiragana, s.appendKatakana, s.outputJSONMetrics,
                  s.outputBinaryMetrics, s.alignmentSize, s.threads, s.pngCompression, s.dependencyFile, s.previewText,
                  s.bmfontFormat, s.pageBackground, s.pageSize, s.maxPageSize, s.packing, s.trimLastPage,
                  s.extendedMetrics, s.faceIndex, s.hinting, s.textEncoding, s.fallbackFonts, s.missingCharacters,
                  s.distanceField, s.distanceFieldSpread, s.colorGlyphPages);
}

// The defaults, with `fontPath` as given.
inline ConvertSettings DefaultsWithFontPath(const std::string& fontPath) {
  ConvertSettings settings;
  settings.fontPath = fontPath;
  return settings;
}

}  // namespace zep::testing
