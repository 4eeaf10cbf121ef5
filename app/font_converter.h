#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "config/settings.h"
#include "config/unicode_reader.h"
#include "font/freetype_handles.h"
#include "glyphs/character_info.h"
#include "texture/texture_image.h"

namespace zep {

// Carries one conversion: owns the font bytes, FreeType, the character tables
// and the page image, and runs the phases in order.
class FontConverter {
 public:
  // Starts FreeType, finds and loads the font, opens and sizes the face,
  // allocates the page image and keeps a copy of the settings. Prints its own
  // error; false also when called a second time.
  bool Initialize(const ConvertSettings& settings);
  // The face report, to standard output; nothing before Initialize succeeded.
  void PrintFaceInfo() const;
  // Collects characters, draws and saves the pages, writes the metrics files.
  // Stops at the first phase that fails.
  bool Convert();

  // Phases and their steps, each calling one subsystem.
  bool CollectCharacters();
  bool AddCharacters(UnicodeReader& reader, bool countUses, bool warnUndefined);
  bool GenerateTextures();
  bool SaveTexture(std::uint32_t page);
  bool WriteJsonMetrics();
  bool WriteBinaryMetrics();

  const ConvertSettings& Settings() const { return settings_; }
  const CharacterTable& Characters() const { return characterTable_; }
  const std::vector<CharacterInfo>& SortedCharacters() const { return sortedCharacters_; }
  std::uint32_t MaxHeight() const { return maxHeight_; }
  std::uint32_t TexturePageCount() const { return texturePageCount_; }
  const TextureImage& Image() const { return textureImage_; }

 private:
  // Members are destroyed in reverse order: the face first, then FreeType,
  // the tables, the page image and only then the font bytes the face read.
  ConvertSettings settings_;
  std::vector<std::uint8_t> fontData_;
  TextureImage textureImage_;
  CharacterTable characterTable_;
  std::vector<CharacterInfo> sortedCharacters_;
  FreeTypeLibrary library_;
  FreeTypeFace face_;
  bool initialized_ = false;
  FT_Render_Mode renderMode_ = FT_RENDER_MODE_NORMAL;
  std::uint32_t maxHeight_ = 0;
  std::uint32_t texturePageCount_ = 0;
};

}  // namespace zep
