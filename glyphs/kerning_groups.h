#pragma once

// Which pairs kerning can reach, grouped by the script they are shaped in,
// and the walks that measure them many to a text (internal to glyphs/).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "glyphs/character_info.h"
#include "glyphs/kerning.h"
#include "glyphs/kerning_shaping.h"

namespace zep::kerning {

// A pair shaped alone costs about as much as this many pairs in batches.
constexpr std::uint64_t kAloneWeight = 4;

// What a pair costs to shape, in pairs of a font with few kern lookups.
inline std::uint64_t PairCost(std::uint32_t kernLookups) {
  return 1 + (kernLookups == 0 ? 0 : (kernLookups - 1) / kKernLookupsPerPairCost);
}

// One character of the bake that the font maps.
struct Character {
  std::uint32_t code = 0;
  hb_codepoint_t glyph = 0;
  hb_script_t script = HB_SCRIPT_INVALID;  // HB_SCRIPT_INVALID for common, inherited and unknown
  bool skippable = false;                  // a mark or a default ignorable: see Skippable
};

// What the probes of one character tell; unprobed, it is unsafe on both
// sides, so that every reached pair with it is shaped.
struct Probe {
  std::array<hb_position_t, 2> advance{};  // alone, per pass
  std::array<hb_position_t, 2> offset{};
  PerPass endUnsafe{true, true};    // what follows may change the character's shaping
  PerPass startUnsafe{true, true};  // what precedes may change the character's shaping
  bool soloKerned = false;          // the kern feature changes the character shaped alone
};

// A pair to measure by shaping, by positions in a group's member list.
struct PendingPair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  PerPass needs{};  // passes whose value the probes do not give
};

// The characters of `codes` the font maps, sorted and without repeats.
std::vector<Character> MappedCharacters(hb_face_t* face, hb_font_t* font, std::vector<std::uint32_t> codes);

// The reach of the kern lookups, per shaping plan.
class KernReach {
 public:
  // Reads the face's kern lookups and whether it has a legacy kern or an
  // AAT kerx table; the face must outlive the reach.
  explicit KernReach(hb_face_t* face);

  // Glyphs that the kerning of the kern-on plan can act on; nullptr when
  // every glyph counts.
  HbSet GlyphsFor(hb_shape_plan_t* kernOnPlan);

  // How many kern lookups the kern-on plan applies.
  std::uint32_t KernLookupCount(hb_shape_plan_t* kernOnPlan) const;

 private:
  HbSet KernLookupsOf(hb_shape_plan_t* kernOnPlan) const;
  // The glyphs lookup `lookup` acts on, collected once.
  const hb_set_t* LookupGlyphs(unsigned lookup);

  hb_face_t* face_;
  HbSet kernLookups_;
  bool legacyTable_;
  bool aatTable_;
  std::map<unsigned, HbSet> lookupGlyphs_;
};

// Pairs laid out in one text to shape.
struct Batch {
  std::vector<hb_codepoint_t> text;
  std::vector<std::size_t> starts;  // text position of each pair's first character
  std::vector<PendingPair> pairs;
};

// The pairs shaped in one script: those whose first character has that
// script, and those of a common first character whose second one has it
// (HB_SCRIPT_INVALID: pairs of two common characters).
class ScriptGroup {
 public:
  ScriptGroup(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn)
      : script_(script), shaper_(face, font, script, kernOn) {}

  // Takes the characters the group's kerning reaches as its members.
  void SelectMembers(const std::vector<Character>& characters, KernReach& reach);
  std::size_t MembersToProbe() const { return probeable_ ? members_.size() : 0; }
  std::uint32_t KernLookups() const { return kernLookups_; }
  // Probes the members (when their reach is known); a member the kern feature
  // changes alone kerns with every partner, so then every character becomes
  // a member, unprobed.
  void ProbeMembers(const std::vector<Character>& characters);
  // Adds how many pairs each first character has to measure, by code.
  void CountPairs(std::map<std::uint32_t, std::uint64_t>& counts) const;
  // Measures the pairs whose first code lies below `codeLimit` and adds those
  // that kern to `pairs`.
  void Measure(std::uint64_t codeLimit, const PixelScale& scale, std::vector<KerningPair>& pairs);

 private:
  static constexpr std::uint32_t kNoMember = ~0u;

  void SetMembers(const std::vector<Character>& characters, const hb_set_t* glyphs);
  const Character& Member(std::uint32_t member) const { return (*characters_)[members_[member]]; }
  const Probe& ProbeOf(std::uint32_t member) const {
    static const Probe unprobed;
    return probes_.empty() ? unprobed : probes_[member];
  }
  void ListSeconds();
  bool IsFirst(std::uint32_t member) const {
    const hb_script_t script = Member(member).script;
    return script == script_ || (script == HB_SCRIPT_INVALID && script_ != HB_SCRIPT_INVALID);
  }
  const std::vector<std::uint32_t>& SecondsOf(std::uint32_t first) const;
  PendingPair Pending(std::uint32_t first, std::uint32_t second) const;
  std::int64_t ProbedMeasure(Pass pass, const PendingPair& pair) const {
    return std::int64_t{ProbeOf(pair.first).advance[pass]} + ProbeOf(pair.second).offset[pass];
  }
  void Walk(std::uint64_t codeLimit);
  void AddToWalk(const PendingPair& pair, Batch& walk, bool& walkPays);
  void LayOutApart(const PendingPair& pair);
  void MeasureApart();
  void MeasureAlone(const PendingPair& pair);
  void MeasureBatch(const Batch& batch, std::vector<PendingPair>* failed);
  void Record(const PendingPair& pair, const Measures& measures);

  hb_script_t script_;
  PairShaper shaper_;
  std::uint32_t kernLookups_ = 0;  // applied by the kern-on plan
  bool probeable_ = true;          // false where every character is reached
  const std::vector<Character>* characters_ = nullptr;
  std::vector<std::uint32_t> members_;  // positions in characters_, by code
  std::vector<Probe> probes_;           // per member; none while unprobed
  // The second characters a first one pairs with, as member positions: any
  // member, or (for a common first character) only those of the group's
  // script; each list in full, for a first character unsafe at its end, or
  // only the members unsafe at their start, for one safe at its end.
  struct SecondLists {
    std::vector<std::uint32_t> any;
    std::vector<std::uint32_t> anyStartUnsafe;
    std::vector<std::uint32_t> ownScript;
    std::vector<std::uint32_t> ownScriptStartUnsafe;
  };
  SecondLists seconds_;
  Batch apart_;  // pairs laid out apart, waiting to be shaped
  const PixelScale* scale_ = nullptr;
  std::vector<KerningPair>* pairs_ = nullptr;
};

// One group per script of the characters, and one for common pairs, each
// with its members chosen and, up to a bound, probed.
std::vector<std::unique_ptr<ScriptGroup>> MakeGroups(hb_face_t* face, hb_font_t* font,
                                                     const std::vector<Character>& characters);

// The first code whose pairs no longer fit in `maxPairs`, counting first
// characters in code order; 2^32 when all fit.
std::uint64_t CodeLimit(const std::map<std::uint32_t, std::uint64_t>& counts, std::uint64_t maxPairs);

}  // namespace zep::kerning
