#include "glyphs/kerning.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>
#include FT_FREETYPE_H

#include "glyphs/character_sets.h"
#include "glyphs/kern_lookups.h"
#include "platform/file_reading.h"
#include "tests/support/reference_face.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

// Fonts that tests/fonts/make_kerning_font.py writes into the build tree,
// each with a list of the pairs it kerns.
const std::string kGposFont = std::string(ZEP_KERNING_FONT_DIRECTORY) + "/kerning_gpos";
const std::string kLegacyFont = std::string(ZEP_KERNING_FONT_DIRECTORY) + "/kerning_legacy";

using Pair = std::tuple<std::uint32_t, std::uint32_t, std::int32_t>;  // first, second, amount

std::vector<Pair> Tuples(const std::vector<KerningPair>& pairs) {
  std::vector<Pair> tuples;
  for (const KerningPair& pair : pairs) tuples.emplace_back(pair.first, pair.second, pair.amount);
  return tuples;
}

std::vector<std::uint8_t> FontBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

std::vector<Pair> Kerning(const std::string& path, const std::vector<std::uint32_t>& codes, std::int32_t size) {
  const KerningResult result = FindKerningPairs(FontBytes(path), codes, size);
  EXPECT_TRUE(result.complete);
  return Tuples(result.pairs);
}

// Whole pixels, halves away from zero (as std::lround rounds).
std::int32_t Pixels(long units, int size, int unitsPerEm) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(units) * size / unitsPerEm));
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

std::vector<std::uint32_t> Join(std::vector<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> codes;
  for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
  return codes;
}

// Each code of `codes` before each, itself included, in order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> EveryPairOf(const std::vector<std::uint32_t>& codes) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const std::uint32_t first : codes) {
    for (const std::uint32_t second : codes) pairs.emplace_back(first, second);
  }
  return pairs;
}

std::vector<std::uint32_t> CodesOf(std::string_view set) {
  UnicodeReader reader;
  reader.AttachUtf8(set.data(), set.size());
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = reader.NextCodePoint(); code != 0; code = reader.NextCodePoint()) {
    if (code >= 0x20) codes.push_back(code);
  }
  return codes;
}

// The pairs the font's legacy kern table gives every ordered pair of the
// (sorted) `codes` that the font maps, read by FreeType in font units.
std::vector<Pair> FreeTypeKerning(const std::string& path, const std::vector<std::uint32_t>& codes, int size) {
  const testing::ReferenceFace font = testing::OpenReferenceFace(path);
  const FT_Face face = font.face.get();
  EXPECT_NE(face, nullptr) << path;
  std::vector<Pair> pairs;
  if (face == nullptr) return pairs;
  for (const std::uint32_t first : codes) {
    for (const std::uint32_t second : codes) {
      const FT_Pos units = testing::LegacyKerningUnits(face, first, second);
      const std::int32_t amount = Pixels(units, size, face->units_per_EM);
      if (amount != 0) pairs.emplace_back(first, second, amount);
    }
  }
  return pairs;
}

// The pairs a list written by make_kerning_font.py gives at `size`.
std::vector<Pair> ScriptKerning(const std::string& listPath, int size) {
  std::ifstream list(listPath);
  std::string word;
  int unitsPerEm = 0;
  EXPECT_TRUE(list >> word >> unitsPerEm) << listPath;
  std::vector<Pair> pairs;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  long units = 0;
  while (list >> std::hex >> first >> second >> std::dec >> units) {
    const std::int32_t amount = Pixels(units, size, unitsPerEm);
    if (amount != 0) pairs.emplace_back(first, second, amount);
  }
  return pairs;
}

// What the features other than kern are while a pair is shaped: off (the
// definition: the nominal glyphs, as the bake draws them), or as HarfBuzz
// sets them by default (as a shaping engine draws text).
enum class OtherFeatures { Off, Default };

// The definition, pair by pair: every pair shaped alone with HarfBuzz, with
// the kern feature on and off and every other feature off, in the script
// HarfBuzz would guess for its text.
class PairByPairKerning {
 public:
  explicit PairByPairKerning(const std::string& path, OtherFeatures others = OtherFeatures::Off)
      : bytes_(FontBytes(path)) {
    blob_.reset(hb_blob_create(reinterpret_cast<const char*>(bytes_.data()), static_cast<unsigned>(bytes_.size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    face_.reset(hb_face_create(blob_.get(), 0));
    font_.reset(hb_font_create(face_.get()));
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
      std::vector<hb_tag_t> tags(1000);
      unsigned count = static_cast<unsigned>(tags.size());
      hb_ot_layout_table_get_feature_tags(face_.get(), table, 0, &count, tags.data());
      for (unsigned i = 0; i < count; ++i) {
        if (tags[i] != HB_TAG('k', 'e', 'r', 'n')) kernOn_.push_back({tags[i], 0, 0, HB_FEATURE_GLOBAL_END});
      }
    }
    if (others == OtherFeatures::Default) kernOn_.clear();
    kernOff_ = kernOn_;
    kernOff_.push_back({HB_TAG('k', 'e', 'r', 'n'), 0, 0, HB_FEATURE_GLOBAL_END});
  }

  std::vector<Pair> Find(const std::vector<std::uint32_t>& codes, int size) {
    std::vector<Pair> pairs;
    for (const std::uint32_t first : codes) {
      for (const std::uint32_t second : codes) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font_.get(), first, &glyph)) continue;
        if (!hb_font_get_nominal_glyph(font_.get(), second, &glyph)) continue;
        const std::optional<int> on = Measure(first, second, kernOn_);
        const std::optional<int> off = Measure(first, second, kernOff_);
        if (!on || !off) continue;
        const std::int32_t amount = Pixels(*on - *off, size, static_cast<int>(hb_face_get_upem(face_.get())));
        if (amount != 0) pairs.emplace_back(first, second, amount);
      }
    }
    return pairs;
  }

  // The glyph of `code` in the font's character map, and the glyph the kern-on
  // shaping of the pair gives the second character.
  hb_codepoint_t NominalGlyph(std::uint32_t code) {
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font_.get(), code, &glyph);
    return glyph;
  }
  hb_codepoint_t ShapedSecondGlyph(std::uint32_t first, std::uint32_t second) {
    if (!Measure(first, second, kernOn_)) return 0;
    unsigned count = 0;
    return hb_buffer_get_glyph_infos(buffer_.get(), &count)[1].codepoint;
  }

 private:
  static hb_script_t PairScript(std::uint32_t first, std::uint32_t second) {
    for (const std::uint32_t code : {first, second}) {
      const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
      if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) return script;
    }
    return HB_SCRIPT_INVALID;
  }

  // The first glyph's advance plus the second one's offset.
  std::optional<int> Measure(std::uint32_t first, std::uint32_t second, const std::vector<hb_feature_t>& features) {
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_reset(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, PairScript(first, second));
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    const hb_codepoint_t text[] = {first, second};
    hb_buffer_add_codepoints(buffer, text, 2, 0, 2);
    hb_shape(font_.get(), buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    if (count != 2 || infos[1].cluster != 1) return std::nullopt;
    return positions[0].x_advance + positions[1].x_offset;
  }

  template <typename T, void (*Destroy)(T*)>
  struct Deleter {
    void operator()(T* object) const { Destroy(object); }
  };
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>> blob_;
  std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>> face_;
  std::unique_ptr<hb_font_t, Deleter<hb_font_t, hb_font_destroy>> font_;
  std::unique_ptr<hb_buffer_t, Deleter<hb_buffer_t, hb_buffer_destroy>> buffer_{hb_buffer_create()};
  std::vector<hb_feature_t> kernOn_;
  std::vector<hb_feature_t> kernOff_;
};

const std::vector<std::uint32_t> kLatin1 = Join({Range(0x20, 0x7E), Range(0xA0, 0xFF)});

// DejaVu Sans kerns in GPOS, which HarfBuzz reads, and again in its legacy
// table, which FreeType reads: the two agree on every pair.
TEST(KerningTest, DejaVuSansAgreesWithItsLegacyTableThroughFreeType) {
  for (const int size : {24, 32}) {
    const std::vector<Pair> pairs = Kerning(testing::kDejaVuSans, kLatin1, size);
    EXPECT_EQ(pairs, FreeTypeKerning(testing::kDejaVuSans, kLatin1, size)) << size << " px";
    EXPECT_EQ(pairs.size(), size == 24 ? 659u : 1087u);
  }
  const std::vector<Pair> pairs = Kerning(testing::kDejaVuSans, kLatin1, 24);
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), Pair{'T', 'o', -4}), pairs.end());
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), Pair{'A', 'T', -2}), pairs.end());
}

TEST(KerningTest, PrintableAsciiOfDejaVuSansWithAndWithoutTheBackslash) {
  std::vector<std::uint32_t> builtIn = CodesOf(AsciiCharacters);  // repeats the slash for the backslash
  std::sort(builtIn.begin(), builtIn.end());
  builtIn.erase(std::unique(builtIn.begin(), builtIn.end()), builtIn.end());
  ASSERT_EQ(builtIn.size(), 94u);
  EXPECT_EQ(Kerning(testing::kDejaVuSans, Range(0x20, 0x7E), 32).size(), 220u);
  EXPECT_EQ(Kerning(testing::kDejaVuSans, builtIn, 32).size(), 220u);
}

TEST(KerningTest, IpaGothicHasNoKerning) {
  const std::vector<std::uint32_t> codes =
      Join({CodesOf(AsciiCharacters), CodesOf(HiraganaCharacters), CodesOf(KatakanaCharacters),
            CodesOf(JapaneseSymbols), Range(0x4E00, 0x4EFF)});
  EXPECT_TRUE(Kerning(testing::kIpaGothic, codes, 32).empty());
}

// The characters of the test fonts: printable ASCII and the soft hyphen,
// which HarfBuzz skips between two glyphs it kerns (see the font script).
const std::vector<std::uint32_t> kTestFontCodes = Join({Range(0x20, 0x7E), {0xAD}});

// The test fonts' own lists, scaled here. At 10 px several amounts fall on
// half a pixel (-1.5, 0.5, -0.5) and round away from zero; 0.45 rounds to 0.
// At 1000 px (the units per em) the amounts are the units themselves, among
// them a GPOS pair that moves the second glyph and odd legacy amounts, which
// HarfBuzz splits between the two glyphs.
TEST(KerningTest, TestFontsKernAsTheirScriptWrote) {
  for (const std::string& font : {kGposFont, kLegacyFont}) {
    for (const int size : {10, 7, 1000}) {
      EXPECT_EQ(Kerning(font + ".ttf", kTestFontCodes, size), ScriptKerning(font + ".txt", size))
          << font << " at " << size << " px";
    }
  }
  const std::vector<Pair> atTen = Kerning(kGposFont + ".ttf", kTestFontCodes, 10);
  EXPECT_NE(std::find(atTen.begin(), atTen.end(), Pair{'V', 'A', -2}), atTen.end());
  EXPECT_NE(std::find(atTen.begin(), atTen.end(), Pair{'A', 'V', 1}), atTen.end());
  EXPECT_NE(std::find(atTen.begin(), atTen.end(), Pair{'T', 'o', -1}), atTen.end());
  EXPECT_EQ(FreeTypeKerning(kGposFont + ".ttf", kTestFontCodes, 1000), std::vector<Pair>{});
  EXPECT_EQ(Kerning(kLegacyFont + ".ttf", kTestFontCodes, 1000),
            FreeTypeKerning(kLegacyFont + ".ttf", kTestFontCodes, 1000));
}

// Pairs shaped many to a text, or not at all where the probes and the
// lookups' reach tell, give what shaping each pair alone gives. The
// characters include marks, a soft hyphen, right-to-left letters and
// characters of several scripts; the test fonts kern a soft hyphen and a
// mark as first characters.
TEST(KerningTest, EqualsShapingEachPairAlone) {
  const std::vector<std::uint32_t> dejaVu = Join({kLatin1, Range(0x300, 0x304), Range(0x391, 0x3A9),
                                                  Range(0x410, 0x42F), Range(0x5D0, 0x5D3), Range(0x627, 0x62A)});
  EXPECT_EQ(Kerning(testing::kDejaVuSans, dejaVu, 32), PairByPairKerning(testing::kDejaVuSans).Find(dejaVu, 32));
  const std::vector<std::uint32_t> codes = Join({kTestFontCodes, {0x301}});
  for (const std::string& font : {kGposFont, kLegacyFont}) {
    EXPECT_EQ(Kerning(font + ".ttf", codes, 1000), PairByPairKerning(font + ".ttf").Find(codes, 1000)) << font;
  }
}

// The production measure of pairs shaped alone, which the preview uses and
// the other tests take as the kerning's definition, is that definition: it
// gives what shaping each pair alone with HarfBuzz directly gives.
// Noto Sans CJK JP kerns in GPOS alone. Shaping engines kern U+2026 with
// Latin letters ("F…" by -3, "…T" by -4 at 32 pixels): in Latin text its
// locl feature turns the full-width ellipsis of the character map, which the
// bake draws, into a Western one, and kerns that. The bake holds exactly the
// pairs of the glyphs it draws, pair by pair as HarfBuzz shapes them, and no
// pair of a glyph it does not hold.
TEST(KerningTest, NotoSansCjkKernsTheGlyphsTheBakeDraws) {
  const std::string subset = ZEP_NOTO_SUBSET;
  const std::vector<std::uint32_t> codes =
      Join({Range(0x20, 0x7E), {0x2026, 0x3001, 0x3002, 0x300C, 0x300D}, Range(0x3041, 0x3093), Range(0x30A1, 0x30F6)});
  PairByPairKerning nominal(subset);
  const std::vector<Pair> baked = Kerning(subset, codes, 32);
  EXPECT_EQ(baked, nominal.Find(codes, 32));
  EXPECT_GT(baked.size(), 400u);  // Latin pairs such as "AV"
  const auto withEllipsis = [](const std::vector<Pair>& pairs) {
    std::vector<Pair> found;
    std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(found),
                 [](const Pair& pair) { return std::get<0>(pair) == 0x2026 || std::get<1>(pair) == 0x2026; });
    return found;
  };
  EXPECT_EQ(withEllipsis(baked), std::vector<Pair>{});
  // What a shaping engine draws: 23 pairs with the ellipsis, every one of
  // them with the Western glyph.
  PairByPairKerning shaped(subset, OtherFeatures::Default);
  const std::vector<Pair> engine = withEllipsis(shaped.Find(codes, 32));
  EXPECT_EQ(engine.size(), 23u);
  for (const Pair& pair : {Pair{'F', 0x2026, -3}, Pair{0x2026, 'T', -4}, Pair{'T', 0x2026, -4}}) {
    EXPECT_NE(std::find(engine.begin(), engine.end(), pair), engine.end()) << std::get<0>(pair);
  }
  EXPECT_NE(shaped.ShapedSecondGlyph('F', 0x2026), nominal.NominalGlyph(0x2026));
  EXPECT_EQ(nominal.ShapedSecondGlyph('F', 0x2026), nominal.NominalGlyph(0x2026));
}

TEST(KerningTest, PairAloneMeasureIsTheDefinition) {
  const std::vector<std::uint32_t> dejaVu = Join({Range(0x20, 0x7E), Range(0x300, 0x304), Range(0x391, 0x3A9)});
  const std::vector<std::uint32_t> codes = Join({kTestFontCodes, {0x301}});
  const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> fonts = {
      {testing::kDejaVuSans, dejaVu}, {kGposFont + ".ttf", codes}, {kLegacyFont + ".ttf", codes}};
  for (const auto& [path, set] : fonts) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = EveryPairOf(set);
    const KerningResult alone = FindKerningOfPairs(FontBytes(path), pairs, 32);
    EXPECT_EQ(Tuples(alone.pairs), PairByPairKerning(path).Find(set, 32)) << path;
  }
}

TEST(KerningTest, TakesCodesInAnyOrderAndSkipsCodesTheFontLacks) {
  const std::vector<Pair> expected = Kerning(testing::kDejaVuSans, Range(0x20, 0x7E), 32);
  std::vector<std::uint32_t> codes = Join({Range(0x20, 0x7E), {0x3042, 0x10FFFF, 0x110000, 'T', 'o'}});
  std::reverse(codes.begin(), codes.end());
  const std::vector<Pair> pairs = Kerning(testing::kDejaVuSans, codes, 32);
  EXPECT_EQ(pairs, expected);
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
}

TEST(KerningTest, NoFontAndNoSizeGiveNoPairs) {
  const std::vector<std::uint32_t> codes = Range(0x20, 0x7E);
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, text}) {
    const KerningResult result = FindKerningPairs(bytes, codes, 32);
    EXPECT_TRUE(result.pairs.empty());
    EXPECT_TRUE(result.complete);
  }
  EXPECT_TRUE(FindKerningPairs(FontBytes(testing::kDejaVuSans), codes, 0).pairs.empty());
  EXPECT_TRUE(FindKerningPairs(FontBytes(testing::kDejaVuSans), {}, 32).pairs.empty());
}

// Past the limit the first characters with the highest codes are left out
// whole: what remains is every pair below some first code.
TEST(KerningTest, LimitLeavesTheHighestFirstCharactersOut) {
  const std::vector<std::uint32_t> codes = Range(0x20, 0x7E);
  const std::vector<Pair> all = Kerning(testing::kDejaVuSans, codes, 32);
  const KerningResult limited = FindKerningPairs(FontBytes(testing::kDejaVuSans), codes, 32, KerningLimits{500});
  EXPECT_FALSE(limited.complete);
  const std::vector<Pair> pairs = Tuples(limited.pairs);
  ASSERT_FALSE(pairs.empty());
  ASSERT_LT(pairs.size(), all.size());
  EXPECT_TRUE(std::equal(pairs.begin(), pairs.end(), all.begin()));
  EXPECT_NE(std::get<0>(all[pairs.size()]), std::get<0>(pairs.back()));
}

std::vector<std::uint8_t> FontBytesOfTable(const std::string& path, const char* tag) {
  const std::string font = testing::ReadFileBytes(path);
  const testing::TableSpan span = testing::FindTable(font, tag);
  return std::vector<std::uint8_t>(font.begin() + span.offset, font.begin() + span.offset + span.length);
}

// Fonts of 40 glyphs (U+4E00 onwards) in which every pair kerns by -50 of
// 1,000 units through one subtable, listed by the kern feature through many
// lookups (bench/make_hostile_kerning_font.py).
const std::string kAlikeLookups1 = std::string(ZEP_KERNING_FONT_DIRECTORY) + "/kerning_alike_1.ttf";
const std::string kAlikeLookups1000 = std::string(ZEP_KERNING_FONT_DIRECTORY) + "/kerning_alike_1000.ttf";
const std::string kDistinctLookups100 = std::string(ZEP_KERNING_FONT_DIRECTORY) + "/kerning_distinct_100.ttf";
const std::vector<std::uint32_t> kFortyHan = Range(0x4E00, 0x4E27);

// Lookups alike (the same type, flags and subtable) count once: 1,000 of
// them kern as one does, -50 units, and cost as one does; lookups that
// differ each apply.
TEST(KerningTest, AlikeLookupsOfTheKernFeatureApplyOnce) {
  const KerningResult one = FindKerningPairs(FontBytes(kAlikeLookups1), kFortyHan, 100);
  const KerningResult thousand = FindKerningPairs(FontBytes(kAlikeLookups1000), kFortyHan, 100);
  ASSERT_EQ(one.pairs.size(), 40u * 40u);
  EXPECT_EQ(one.pairs.front().amount, -5);
  EXPECT_EQ(Tuples(thousand.pairs), Tuples(one.pairs));
  EXPECT_TRUE(thousand.complete);
  EXPECT_EQ(thousand.kernLookups, 1u);
  const KerningResult distinct = FindKerningPairs(FontBytes(kDistinctLookups100), kFortyHan, 100);
  ASSERT_EQ(distinct.pairs.size(), 40u * 40u);
  EXPECT_EQ(distinct.pairs.front().amount, -500);
  EXPECT_EQ(distinct.kernLookups, 100u);
}

// The merging reads the GPOS table as bytes: whole, it points the 999 later
// alike lookups of the kern feature at the first and changes nothing else;
// cut anywhere (offsets then point past the end), it reads nothing outside
// the table, as the sanitizer build checks, and changes no index it cannot
// read whole.
TEST(KerningTest, AlikeLookupsAreMergedInTheTableBytesAlone) {
  const std::vector<std::uint8_t> gpos = FontBytesOfTable(kAlikeLookups1000, "GPOS");
  ASSERT_FALSE(gpos.empty());
  const std::vector<std::uint8_t> merged = MergeAlikeKernLookups(gpos);
  ASSERT_EQ(merged.size(), gpos.size());
  std::size_t changed = 0;
  for (std::size_t at = 0; at < gpos.size(); ++at) changed += merged[at] != gpos[at];
  EXPECT_GE(changed, 999u);                            // each later index now holds 0: one or two bytes each
  EXPECT_TRUE(MergeAlikeKernLookups(merged).empty());  // nothing left to merge
  for (std::size_t length = 0; length < 64; ++length) {
    MergeAlikeKernLookups(std::vector<std::uint8_t>(gpos.begin(), gpos.begin() + length));
  }
  for (std::size_t length = 64; length < gpos.size(); length += 97) {
    const std::vector<std::uint8_t> cut(gpos.begin(), gpos.begin() + length);
    const std::vector<std::uint8_t> mergedCut = MergeAlikeKernLookups(cut);
    EXPECT_TRUE(mergedCut.empty() || mergedCut.size() == cut.size()) << length;
  }
  EXPECT_TRUE(MergeAlikeKernLookups(FontBytesOfTable(kDistinctLookups100, "GPOS")).empty());
}

// The limit at its edge: 40 first characters of 40 pairs each fit in 1,600
// exactly and not in 1,599, which leaves the last first character out whole.
// Each pair of a script applying 100 kern lookups counts 1 + 99 / 8 = 13.
TEST(KerningTest, LimitHoldsExactlyItsPairsAndWeighsKernLookups) {
  const std::vector<std::uint8_t> font = FontBytes(kAlikeLookups1);
  const KerningResult exact = FindKerningPairs(font, kFortyHan, 100, KerningLimits{1600});
  EXPECT_TRUE(exact.complete);
  EXPECT_EQ(exact.pairs.size(), 1600u);
  const KerningResult cut = FindKerningPairs(font, kFortyHan, 100, KerningLimits{1599});
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.pairs.size(), 39u * 40u);
  EXPECT_EQ(cut.pairs.back().first, 0x4E26u);

  const std::vector<std::uint8_t> distinct = FontBytes(kDistinctLookups100);
  EXPECT_TRUE(FindKerningPairs(distinct, kFortyHan, 100, KerningLimits{1600 * 13}).complete);
  const KerningResult weighed = FindKerningPairs(distinct, kFortyHan, 100, KerningLimits{1600 * 13 - 1});
  EXPECT_FALSE(weighed.complete);
  EXPECT_EQ(weighed.pairs.size(), 39u * 40u);
}

// Pairs measured one by one, as the preview measures the pairs of its text,
// give what the whole set gives for those pairs; repeated pairs count once,
// codes the font lacks take part in none, and the limit counts each pair its
// kern lookups reach four times (times its lookup weight), leaving the
// highest first codes out.
TEST(KerningTest, PairsMeasuredAloneAgreeWithTheWholeSet) {
  const std::vector<std::uint32_t> dejaVu =
      Join({kLatin1, Range(0x300, 0x304), Range(0x391, 0x3A9), Range(0x5D0, 0x5D3), Range(0x627, 0x62A)});
  const std::vector<std::uint32_t> codes = Join({kTestFontCodes, {0x301}});
  const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> fonts = {
      {testing::kDejaVuSans, dejaVu}, {kGposFont + ".ttf", codes}, {kLegacyFont + ".ttf", codes}};
  for (const auto& [path, set] : fonts) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = EveryPairOf(set);
    pairs.emplace_back(pairs.front());
    pairs.emplace_back(0x41, 0x10FFFF);
    std::reverse(pairs.begin(), pairs.end());
    const KerningResult alone = FindKerningOfPairs(FontBytes(path), pairs, 32);
    EXPECT_TRUE(alone.complete) << path;
    EXPECT_EQ(Tuples(alone.pairs), Kerning(path, set, 32)) << path;
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {{'V', 'A'}, {'A', 'V'}, {'T', 'o'}};
  const std::vector<std::uint8_t> font = FontBytes(kGposFont + ".ttf");
  EXPECT_TRUE(FindKerningOfPairs(font, pairs, 10, KerningLimits{12}).complete);
  const KerningResult cut = FindKerningOfPairs(font, pairs, 10, KerningLimits{11});
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(Tuples(cut.pairs), (std::vector<Pair>{{'A', 'V', 1}, {'T', 'o', -1}}));
  // Pairs no kern lookup reaches cost nothing: a font without kerning
  // measures none, even with no room at all.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> kana = {{0x3042, 0x3044}, {'A', 'V'}, {0x4E00, 'T'}};
  const KerningResult none = FindKerningOfPairs(FontBytes(testing::kIpaGothic), kana, 32, KerningLimits{0});
  EXPECT_TRUE(none.complete);
  EXPECT_TRUE(none.pairs.empty());
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> han = {{0x4E00, 0x4E01}, {0x4E01, 0x4E00}};
  EXPECT_TRUE(FindKerningOfPairs(FontBytes(kDistinctLookups100), han, 100, KerningLimits{2 * 4 * 13}).complete);
  EXPECT_FALSE(FindKerningOfPairs(FontBytes(kDistinctLookups100), han, 100, KerningLimits{2 * 4 * 13 - 1}).complete);
}

}  // namespace
}  // namespace zep
