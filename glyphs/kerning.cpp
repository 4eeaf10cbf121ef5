/*
 * Finds the kerning amounts of a font's character pairs, either for all ordered pairs of a code
 * set or for a given list. FindKerningPairs works in groups by script, and every group must count
 * its pairs before any group measures, because the code limit comes from the summed counts.
 * FindKerningOfPairs instead goes through the sorted list pair by pair, with one shaper per
 * script, and stops at the pair whose cost passes the limit. The overloads without a face index
 * use face 0.
 */
#include "glyphs/kerning.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "glyphs/kerning_groups.h"
#include "glyphs/kerning_shaping.h"

// The entry points and the limit on the work: the shaping is in
// kerning_shaping, the reach, groups and walks in kerning_groups.

namespace zep {
namespace {

using kerning::AllButKernOff;
using kerning::Character;
using kerning::CodeLimit;
using kerning::HbSet;
using kerning::kAloneWeight;
using kerning::KerningFont;
using kerning::KernReach;
using kerning::kKernOn;
using kerning::MakeGroups;
using kerning::MappedCharacters;
using kerning::MeasurePairAlone;
using kerning::PairCost;
using kerning::PairScript;
using kerning::PairShaper;
using kerning::ScriptGroup;

// Shapes pairs of one script alone, as the groups shape the pairs they
// cannot read from longer texts.
struct AloneShaper {
  // Must stay declared before the members below: they are initialized in declaration order, and
  // their initializers ask this shaper for its plan.
  PairShaper shaper;
  std::uint32_t kernLookups;
  HbSet reached;  // glyphs the kern lookups act on; nullptr: every glyph

  AloneShaper(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn,
              KernReach& reach)
      : shaper(face, font, script, kernOn),
        kernLookups(reach.KernLookupCount(shaper.Plan(kKernOn))),
        reached(reach.GlyphsFor(shaper.Plan(kKernOn))) {}

  bool Reaches(hb_codepoint_t glyph) const { return reached == nullptr || hb_set_has(reached.get(), glyph); }
};

}  // namespace

KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, const std::vector<std::uint32_t>& codes,
                               std::int32_t fontSize, const KerningLimits& limits) {
  return FindKerningPairs(fontData, 0, codes, fontSize, limits);
}

KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex,
                               const std::vector<std::uint32_t>& codes, std::int32_t fontSize,
                               const KerningLimits& limits) {
  KerningResult result;
  const KerningFont kerningFont(fontData, faceIndex, fontSize);
  // A font that cannot be used gives no pairs, yet complete stays true, since no limit was hit.
  if (!kerningFont.Usable()) return result;
  hb_face_t* face = kerningFont.face.get();
  // The groups keep a pointer to this vector, so it must stay alive and unchanged until they have
  // measured.
  const std::vector<Character> characters = MappedCharacters(face, kerningFont.font.get(), codes);
  const std::vector<std::unique_ptr<ScriptGroup>> groups = MakeGroups(face, kerningFont.font.get(), characters);
  std::map<std::uint32_t, std::uint64_t> counts;
  for (const auto& group : groups) {
    const std::size_t before = counts.size();
    group->CountPairs(counts);
    if (counts.size() != before) result.kernLookups = std::max(result.kernLookups, group->KernLookups());
  }
  // Adds up the counts from the lowest code and returns the code at which the total passes the
  // limit. With 100 pairs each for codes 65, 66 and 67 and a limit of 250, that is 67, so only 65
  // and 66 are measured as first characters.
  const std::uint64_t codeLimit = CodeLimit(counts, limits.maxMeasuredPairs);
  // CodeLimit returns 2^32, above any 32-bit code, when all pairs fit.
  result.complete = codeLimit > std::numeric_limits<std::uint32_t>::max();
  for (const auto& group : groups) group->Measure(codeLimit, kerningFont.scale, result.pairs);
  // The groups append pairs in the order their texts are measured, not by code.
  std::sort(result.pairs.begin(), result.pairs.end(), ComesBefore);
  return result;
}

KerningResult FindKerningOfPairs(const std::vector<std::uint8_t>& fontData,
                                 std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, std::int32_t fontSize,
                                 const KerningLimits& limits) {
  return FindKerningOfPairs(fontData, 0, std::move(pairs), fontSize, limits);
}

KerningResult FindKerningOfPairs(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex,
                                 std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, std::int32_t fontSize,
                                 const KerningLimits& limits) {
  KerningResult result;
  const KerningFont kerningFont(fontData, faceIndex, fontSize);
  if (!kerningFont.Usable()) return result;
  hb_face_t* face = kerningFont.face.get();
  hb_font_t* font = kerningFont.font.get();
  // Sorting puts repeats side by side for std::unique, makes the limit cut off the highest first
  // codes, and leaves the result in order without a sort at the end.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  const std::vector<hb_feature_t> kernOn = AllButKernOff(face);
  // Shared by the shapers of all scripts, so the glyphs of a lookup that several scripts apply are
  // collected once.
  KernReach reach(face);
  std::map<hb_script_t, std::unique_ptr<AloneShaper>> shapers;
  std::uint64_t cost = 0;
  for (const auto& [first, second] : pairs) {
    hb_codepoint_t firstGlyph = 0;
    hb_codepoint_t secondGlyph = 0;
    if (!hb_font_get_nominal_glyph(font, first, &firstGlyph) || !hb_font_get_nominal_glyph(font, second, &secondGlyph))
      continue;
    const hb_script_t script = PairScript(first, second);
    // A new script yields an empty pointer, and the reference lets the next line fill it in place
    // for later pairs of that script.
    std::unique_ptr<AloneShaper>& shaper = shapers[script];
    if (!shaper) shaper = std::make_unique<AloneShaper>(face, font, script, kernOn, reach);
    // No kern lookup acts on either glyph: the pair keeps its place.
    if (!shaper->Reaches(firstGlyph) && !shaper->Reaches(secondGlyph)) continue;
    result.kernLookups = std::max(result.kernLookups, shaper->kernLookups);
    // Charged before shaping, so the pair that passes the limit is not measured. At a cost of four
    // a pair, the default limit of 524,288 admits 131,072 pairs.
    cost += kAloneWeight * PairCost(shaper->kernLookups);
    if (cost > limits.maxMeasuredPairs) {
      result.complete = false;
      // Pairs measured so far are kept. The cut can fall between two pairs of the same first
      // character, whereas FindKerningPairs leaves first characters out whole.
      break;
    }
    const std::int32_t amount = MeasurePairAlone(shaper->shaper, first, second, kerningFont.scale);
    if (amount != 0) result.pairs.push_back({first, second, amount});
  }
  return result;
}

}  // namespace zep
