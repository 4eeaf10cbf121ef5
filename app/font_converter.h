#pragma once

#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "font/font_face.h"
#include "glyphs/character_info.h"
#include "metrics/bmfont_writer.h"
#include "texture/texture_image.h"

namespace zep {

// Carries one conversion: owns the face, the character tables and the page
// image, and runs the phases in order.
class FontConverter {
 public:
  // Finds and loads the font, opens and sizes the face, allocates the page
  // image and keeps a copy of the settings. Prints its own error; false also
  // when called a second time.
  bool Initialize(const ConvertSettings& settings);
  // The face report, to standard output; nothing before Initialize succeeded.
  void PrintFaceInfo() const;
  // Collects characters, draws and saves the pages, writes the metrics files.
  // Stops at the first phase that fails.
  bool Convert();

 private:
  // The phases, each calling one subsystem.
  bool CollectCharacters();
  bool GenerateTextures();
  bool SaveTexture(std::uint32_t page);
  bool WriteJsonMetrics();
  bool WriteBinaryMetrics();
  // The BMFont descriptor (font_converter_bmfont.cpp): the kerning and a check
  // of the planned pages before anything is drawn, the file after the metrics.
  bool PrepareBMFont();
  bool WriteBMFont();
  bool FitsBMFont(const CharacterTable& characters, const BMFontInfo& info) const;

  ConvertSettings settings_;
  FontFace face_;
  TextureImage textureImage_;
  CharacterTable characterTable_;
  std::vector<CharacterInfo> sortedCharacters_;
  std::vector<KerningPair> kerningPairs_;  // read only for a BMFont file
  bool initialized_ = false;
  std::uint32_t maxHeight_ = 0;
  std::uint32_t texturePageCount_ = 0;
};

}  // namespace zep
