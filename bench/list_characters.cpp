// Writes characters as UTF-8 to standard output, for the benchmark's inputs.
//   list_characters built-in          the ASCII, hiragana, katakana and symbol sets
//   list_characters FONT FIRST LAST   every code point in FIRST..LAST (hex) the font maps

#include <ft2build.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include FT_FREETYPE_H

#include "font/freetype_handles.h"
#include "glyphs/character_sets.h"
#include "text/unicode_reader.h"

namespace {

int ListBuiltIn() {
  for (const std::string_view set :
       {zep::AsciiCharacters, zep::HiraganaCharacters, zep::KatakanaCharacters, zep::JapaneseSymbols}) {
    std::fwrite(set.data(), 1, set.size(), stdout);
  }
  return 0;
}

int ListMapped(const char* fontPath, std::uint32_t first, std::uint32_t last) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return 1;
  const zep::FreeTypeLibrary library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, fontPath, 0, &rawFace) != 0) {
    std::fprintf(stderr, "list_characters: cannot open %s\n", fontPath);
    return 1;
  }
  const zep::FreeTypeFace face(rawFace);
  std::string text;
  for (std::uint32_t code = first; code <= last; ++code) {
    if (FT_Get_Char_Index(rawFace, code) != 0) text += zep::EncodeUtf8(code);
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "built-in") return ListBuiltIn();
  if (argc == 4) {
    return ListMapped(argv[1], static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16)),
                      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16)));
  }
  std::fprintf(stderr, "usage: list_characters built-in | list_characters FONT FIRST LAST\n");
  return 1;
}
