// Times FindKerningPairs against rendering the same glyphs with FreeType.
//   kerning_bench FONT SIZE SET [RUNS]
// SET: ascii (U+0020..U+007E), builtin (the built-in ASCII set, which has no
// backslash), builtin-kana (built-in ASCII, hiragana and katakana),
// builtin-all (builtin-kana and the Japanese symbols), latin1
// (U+0020..U+007E and U+00A0..U+00FF), all (every code face 0 maps).
// Prints the pair count, FreeType's own count of legacy kerning pairs (for
// sets of up to 1,000 characters), and the median CPU time of RUNS runs
// (default 5) of the kerning and of FT_Load_Char + FT_Render_Glyph over every
// character of the set.

#include <ft2build.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "font/freetype_handles.h"
#include "glyphs/character_sets.h"
#include "glyphs/kerning.h"
#include "text/unicode_reader.h"

namespace {

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double MedianSeconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double start = CpuSeconds();
    work();
    times.push_back(CpuSeconds() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void AddRange(std::vector<std::uint32_t>& codes, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t code = first; code <= last; ++code) codes.push_back(code);
}

void AddUtf8(std::vector<std::uint32_t>& codes, std::string_view text) {
  zep::UnicodeReader reader;
  reader.AttachUtf8(text.data(), text.size());
  for (std::uint32_t code = reader.NextCodePoint(); code != 0 && (code & zep::InvalidCodeFlag) == 0;
       code = reader.NextCodePoint()) {
    if (code >= 0x20) codes.push_back(code);
  }
}

bool SetCodes(const std::string& set, FT_Face face, std::vector<std::uint32_t>& codes) {
  if (set == "ascii") {
    AddRange(codes, 0x20, 0x7E);
  } else if (set == "builtin" || set == "builtin-kana" || set == "builtin-all") {
    AddUtf8(codes, zep::AsciiCharacters);
    if (set != "builtin") {
      AddUtf8(codes, zep::HiraganaCharacters);
      AddUtf8(codes, zep::KatakanaCharacters);
    }
    if (set == "builtin-all") AddUtf8(codes, zep::JapaneseSymbols);
  } else if (set == "latin1") {
    AddRange(codes, 0x20, 0x7E);
    AddRange(codes, 0xA0, 0xFF);
  } else if (set == "all") {
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
      codes.push_back(static_cast<std::uint32_t>(code));
    }
  } else {
    return false;
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // Only what a bake would hold.
  codes.erase(std::remove_if(codes.begin(), codes.end(),
                             [&](std::uint32_t code) { return FT_Get_Char_Index(face, code) == 0; }),
              codes.end());
  return true;
}

// Pairs FT_Get_Kerning finds (the legacy kern table only).
long FreeTypeKerningPairs(FT_Face face, const std::vector<std::uint32_t>& codes) {
  long pairs = 0;
  for (const std::uint32_t first : codes) {
    for (const std::uint32_t second : codes) {
      FT_Vector kerning{};
      FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second), FT_KERNING_DEFAULT,
                     &kerning);
      if (kerning.x != 0) ++pairs;
    }
  }
  return pairs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: kerning_bench FONT SIZE ascii|builtin|builtin-kana|builtin-all|latin1|all [RUNS]\n");
    return 1;
  }
  const int size = std::atoi(argv[2]);
  const int runs = argc == 5 ? std::max(1, std::atoi(argv[4])) : 5;
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> fontData((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return 1;
  const zep::FreeTypeLibrary library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (fontData.empty() ||
      FT_New_Memory_Face(rawLibrary, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &rawFace) != 0 ||
      FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(size)) != 0) {
    std::fprintf(stderr, "kerning_bench: cannot open %s at %d px\n", argv[1], size);
    return 1;
  }
  const zep::FreeTypeFace face(rawFace);
  std::vector<std::uint32_t> codes;
  if (!SetCodes(argv[3], rawFace, codes)) {
    std::fprintf(stderr, "kerning_bench: unknown set %s\n", argv[3]);
    return 1;
  }

  zep::KerningResult result;
  const double kerning = MedianSeconds(runs, [&] { result = zep::FindKerningPairs(fontData, codes, size); });
  const double rendering = MedianSeconds(runs, [&] {
    for (const std::uint32_t code : codes) {
      if (FT_Load_Char(rawFace, code, FT_LOAD_DEFAULT) == 0) FT_Render_Glyph(rawFace->glyph, FT_RENDER_MODE_NORMAL);
    }
  });
  std::printf("%s %d px, %s: %zu characters, %zu pairs%s\n", argv[1], size, argv[3], codes.size(), result.pairs.size(),
              result.complete ? "" : " (incomplete)");
  if (codes.size() <= 1000) std::printf("FT_Get_Kerning pairs: %ld\n", FreeTypeKerningPairs(rawFace, codes));
  std::printf("kerning %.2f ms, rendering %.2f ms (CPU, median of %d)\n", kerning * 1e3, rendering * 1e3, runs);
  return 0;
}
