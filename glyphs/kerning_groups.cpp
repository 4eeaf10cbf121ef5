#include "glyphs/kerning_groups.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace zep::kerning {

// How the pairs are measured without shaping each one alone.
//
// Groups. A pair is shaped in the script HarfBuzz would guess for its text,
// so the pairs fall into one group per script (and one for pairs of two
// common characters), each with its own shaping plans.
//
// Reach. A pair can kern only when both glyphs lie in the glyph sets of the
// kern lookups that the group's plan applies; every other pair shapes as its
// two characters apart. HarfBuzz does not tell the reach of a legacy `kern`
// or an AAT `kerx` table, so where one of those may apply every character is
// reached.
//
// Probes. Each reached character is shaped alone, and before a separator, in
// both passes (kern on and off). Where HarfBuzz clears the unsafe-to-concat
// flag at the end of the first character and at the start of the second, a
// pair shapes as its two characters apart, and its value follows from the
// probes. Only the other reached pairs are shaped.
//
// Batches. The pairs to shape are laid out in long texts as walks: each
// character followed by one of its partners, which then begins a pair of its
// own, so that most characters of a text begin a new pair. A pair read from a
// text counts only when HarfBuzz clears the unsafe-to-break flag before its
// first character and after its second: the text then shapes the two as they
// shape alone. Pairs that fail are laid out again apart, with a separator
// between pairs, and those that fail again are shaped alone.

namespace {

// Stands between pairs laid out apart: a noncharacter, which fonts do not
// map, so it shapes as the .notdef glyph, which kerning leaves alone. (Only
// the speed depends on that: the flags are checked all the same.)
constexpr hb_codepoint_t kSeparator = 0xFFFF;
// Characters per batch text: long enough that the cost of a shaping call
// hardly counts, short enough to stay in the cache.
constexpr std::size_t kTextLength = 1024;
// Probes take four shapings a character in every group it takes part in;
// beyond this many (each weighed as a pair is by its group's kern lookups),
// characters count as unsafe on both sides unprobed, and the pair limit
// bounds the work.
constexpr std::size_t kMaxProbedMembers = 1 << 16;
// Whether HarfBuzz may step over the character when it shapes the glyphs
// around it: a mark (by the font's glyph classes or, where it has none, by
// Unicode) or a default ignorable (format and unassigned characters and the
// four Hangul fillers, which cover Unicode's Default_Ignorable_Code_Point).
// HarfBuzz then neither kerns it with what follows nor flags that as unsafe,
// and it places marks by rules of its own without flags either; so these
// characters are never probed, and their pairs are shaped alone.
bool Skippable(hb_face_t* face, std::uint32_t code, hb_codepoint_t glyph) {
  if (hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK) return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), code)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
      return true;
    default:
      return code == 0x115F || code == 0x1160 || code == 0x3164 || code == 0xFFA0;
  }
}

// Shapes `code` alone and before the separator, in both passes, with the
// flags HarfBuzz gives for concatenating texts: at the start of a text on its
// first glyph, and at the end of a text on the glyph of what follows.
// Anything unexpected makes the character unsafe on both sides, so that all
// its reached pairs are shaped.
Probe ProbeCharacter(PairShaper& shaper, std::uint32_t code) {
  Probe probe;
  for (const Pass pass : kPasses) {
    std::optional<hb_glyph_position_t> alone;
    std::optional<bool> startUnsafe;
    if (hb_buffer_t* buffer = shaper.Shape(pass, {code}, true)) {
      const ShapedText shaped(buffer, 1);
      alone = shaped.Single();
      startUnsafe = shaped.UnsafeToConcatAt(0);
    }
    std::optional<bool> endUnsafe;
    if (hb_buffer_t* buffer = shaper.Shape(pass, {code, kSeparator}, true))
      endUnsafe = ShapedText(buffer, 2).UnsafeToConcatAt(1);
    if (!alone || !startUnsafe || !endUnsafe) return Probe();
    probe.advance[pass] = alone->x_advance;
    probe.offset[pass] = alone->x_offset;
    probe.startUnsafe[pass] = *startUnsafe;
    probe.endUnsafe[pass] = *endUnsafe;
  }
  probe.soloKerned =
      probe.advance[kKernOn] != probe.advance[kKernOff] || probe.offset[kKernOn] != probe.offset[kKernOff];
  return probe;
}

}  // namespace

std::vector<Character> MappedCharacters(hb_face_t* face, hb_font_t* font, std::vector<std::uint32_t> codes) {
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::vector<Character> characters;
  for (const std::uint32_t code : codes) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font, code, &glyph)) continue;
    characters.push_back({code, glyph, StrongScript(code), Skippable(face, code, glyph)});
  }
  return characters;
}

KernReach::KernReach(hb_face_t* face)
    : face_(face),
      kernLookups_(hb_set_create()),
      legacyTable_(HasTable(face, HB_TAG('k', 'e', 'r', 'n'))),
      aatTable_(HasTable(face, HB_TAG('k', 'e', 'r', 'x'))) {
  const std::array<hb_tag_t, 2> kern = {kKernTag, HB_TAG_NONE};
  hb_ot_layout_collect_lookups(face, HB_OT_TAG_GPOS, nullptr, nullptr, kern.data(), kernLookups_.get());
}

HbSet KernReach::GlyphsFor(hb_shape_plan_t* kernOnPlan) {
  const HbSet lookups = KernLookupsOf(kernOnPlan);
  // HarfBuzz applies kerx even beside GPOS, and the legacy table where the
  // plan has no GPOS kerning.
  if (aatTable_ || (legacyTable_ && hb_set_is_empty(lookups.get()))) return nullptr;
  HbSet glyphs(hb_set_create());
  for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);) {
    hb_set_union(glyphs.get(), LookupGlyphs(lookup));
  }
  return glyphs;
}

std::uint32_t KernReach::KernLookupCount(hb_shape_plan_t* kernOnPlan) const {
  return hb_set_get_population(KernLookupsOf(kernOnPlan).get());
}

HbSet KernReach::KernLookupsOf(hb_shape_plan_t* kernOnPlan) const {
  HbSet lookups(hb_set_create());
  hb_ot_shape_plan_collect_lookups(kernOnPlan, HB_OT_TAG_GPOS, lookups.get());
  hb_set_intersect(lookups.get(), kernLookups_.get());
  return lookups;
}

const hb_set_t* KernReach::LookupGlyphs(unsigned lookup) {
  HbSet& glyphs = lookupGlyphs_[lookup];
  if (!glyphs) {
    glyphs.reset(hb_set_create());
    hb_set_t* all = glyphs.get();
    hb_ot_layout_lookup_collect_glyphs(face_, HB_OT_TAG_GPOS, lookup, all, all, all, nullptr);
  }
  return glyphs.get();
}

void ScriptGroup::SelectMembers(const std::vector<Character>& characters, KernReach& reach) {
  const HbSet glyphs = reach.GlyphsFor(shaper_.Plan(kKernOn));
  kernLookups_ = reach.KernLookupCount(shaper_.Plan(kKernOn));
  probeable_ = glyphs != nullptr;
  SetMembers(characters, glyphs.get());
}

void ScriptGroup::ProbeMembers(const std::vector<Character>& characters) {
  if (!probeable_) return;
  probes_.assign(members_.size(), Probe());
  for (std::uint32_t member = 0; member < members_.size(); ++member) {
    if (!Member(member).skippable) probes_[member] = ProbeCharacter(shaper_, Member(member).code);
  }
  if (std::any_of(probes_.begin(), probes_.end(), [](const Probe& probe) { return probe.soloKerned; })) {
    probeable_ = false;
    SetMembers(characters, nullptr);
  } else {
    ListSeconds();
  }
}

// Members are the characters whose glyphs lie in `glyphs` (all when it is
// nullptr), as long as one of them has the group's own script: without one
// no pair of the group can kern. The group of common pairs holds only common
// characters.
void ScriptGroup::SetMembers(const std::vector<Character>& characters, const hb_set_t* glyphs) {
  const auto reached = [&](const Character& c) { return glyphs == nullptr || hb_set_has(glyphs, c.glyph); };
  const auto ownScript = [&](const Character& c) { return c.script == script_; };
  characters_ = &characters;
  members_.clear();
  probes_.clear();
  if (std::any_of(characters.begin(), characters.end(),
                  [&](const Character& c) { return reached(c) && ownScript(c); })) {
    for (std::uint32_t position = 0; position < characters.size(); ++position) {
      const Character& c = characters[position];
      if (reached(c) && (script_ != HB_SCRIPT_INVALID || ownScript(c))) members_.push_back(position);
    }
  }
  ListSeconds();
}

void ScriptGroup::ListSeconds() {
  seconds_ = SecondLists();
  // Unprobed, every member is unsafe at its start and so in the full lists.
  const bool probed = !probes_.empty();
  for (std::uint32_t member = 0; member < members_.size(); ++member) {
    const Probe& probe = ProbeOf(member);
    const bool startUnsafe = probe.startUnsafe[kKernOn] || probe.startUnsafe[kKernOff] || probe.soloKerned;
    const bool ownScript = Member(member).script == script_;
    seconds_.any.push_back(member);
    if (probed && startUnsafe) seconds_.anyStartUnsafe.push_back(member);
    if (ownScript) seconds_.ownScript.push_back(member);
    if (probed && ownScript && startUnsafe) seconds_.ownScriptStartUnsafe.push_back(member);
  }
}

const std::vector<std::uint32_t>& ScriptGroup::SecondsOf(std::uint32_t first) const {
  const Probe& probe = ProbeOf(first);
  const bool endUnsafe = probe.endUnsafe[kKernOn] || probe.endUnsafe[kKernOff] || probe.soloKerned;
  // A common first character pairs here only with the script's own.
  const bool anySecond = Member(first).script != HB_SCRIPT_INVALID;
  if (anySecond) return endUnsafe ? seconds_.any : seconds_.anyStartUnsafe;
  return endUnsafe ? seconds_.ownScript : seconds_.ownScriptStartUnsafe;
}

void ScriptGroup::CountPairs(std::map<std::uint32_t, std::uint64_t>& counts) const {
  for (std::uint32_t first = 0; first < members_.size(); ++first) {
    const std::uint64_t weight = (Member(first).skippable ? kAloneWeight : 1) * PairCost(kernLookups_);
    if (IsFirst(first)) counts[Member(first).code] += SecondsOf(first).size() * weight;
  }
}

PendingPair ScriptGroup::Pending(std::uint32_t first, std::uint32_t second) const {
  PendingPair pair{first, second, {}};
  for (const Pass pass : kPasses)
    pair.needs[pass] = ProbeOf(first).endUnsafe[pass] || ProbeOf(second).startUnsafe[pass];
  return pair;
}

void ScriptGroup::Measure(std::uint64_t codeLimit, const PixelScale& scale, std::vector<KerningPair>& pairs) {
  scale_ = &scale;
  pairs_ = &pairs;
  Walk(codeLimit);
  MeasureApart();
}

// Goes through the pairs as walks: from a first character to one of its
// partners, which goes on as the first character of its own next pair while
// it has one left. A walk starts where more pairs leave a character than
// enter it; where every character is so balanced, a walk then ends only at a
// partner that is no first character.
void ScriptGroup::Walk(std::uint64_t codeLimit) {
  std::vector<std::uint64_t> pairsOut(members_.size(), 0);
  std::vector<std::uint64_t> pairsIn(members_.size(), 0);
  for (std::uint32_t first = 0; first < members_.size(); ++first) {
    if (!IsFirst(first) || Member(first).code >= codeLimit) continue;
    pairsOut[first] = SecondsOf(first).size();
    for (const std::uint32_t second : SecondsOf(first)) ++pairsIn[second];
  }
  std::uint32_t surplusScan = 0;
  std::uint32_t anyScan = 0;
  const auto nextStart = [&]() {
    while (surplusScan < members_.size() && pairsOut[surplusScan] <= pairsIn[surplusScan]) ++surplusScan;
    if (surplusScan < members_.size()) return surplusScan;
    while (anyScan < members_.size() && pairsOut[anyScan] == 0) ++anyScan;
    return anyScan < members_.size() ? anyScan : kNoMember;
  };
  Batch walk;
  bool walkPays = true;
  std::uint32_t current = kNoMember;
  while (true) {
    if (current == kNoMember || pairsOut[current] == 0) current = nextStart();
    if (current == kNoMember) break;
    const std::vector<std::uint32_t>& seconds = SecondsOf(current);
    const PendingPair pair = Pending(current, seconds[seconds.size() - pairsOut[current]]);
    --pairsOut[current];
    --pairsIn[pair.second];
    current = pair.second;
    if (!pair.needs[kKernOn] && !pair.needs[kKernOff]) {
      Record(pair, {ProbedMeasure(kKernOn, pair), ProbedMeasure(kKernOff, pair)});
    } else if (Member(pair.first).skippable) {
      MeasureAlone(pair);
    } else {
      AddToWalk(pair, walk, walkPays);
    }
  }
  std::vector<PendingPair> failed;
  MeasureBatch(walk, &failed);
  for (const PendingPair& pair : failed) LayOutApart(pair);
}

// Adds `pair` to the walk's text, measuring the text when it is full. Where
// kerning is so dense that most pairs of a walk's text fail (a kerned pair
// makes both its neighbours fail), the pairs go apart at once.
void ScriptGroup::AddToWalk(const PendingPair& pair, Batch& walk, bool& walkPays) {
  if (!walkPays) {
    LayOutApart(pair);
    return;
  }
  const hb_codepoint_t firstCode = Member(pair.first).code;
  if (walk.text.empty() || walk.text.back() != firstCode) walk.text.push_back(firstCode);
  walk.starts.push_back(walk.text.size() - 1);
  walk.pairs.push_back(pair);
  walk.text.push_back(Member(pair.second).code);
  if (walk.text.size() < kTextLength) return;
  std::vector<PendingPair> failed;
  MeasureBatch(walk, &failed);
  walkPays = failed.size() * 2 <= walk.pairs.size();
  walk = Batch();
  for (const PendingPair& failedPair : failed) LayOutApart(failedPair);
}

// Adds `pair` to the text of pairs apart, each followed by the separator,
// measuring the text when it is full.
void ScriptGroup::LayOutApart(const PendingPair& pair) {
  apart_.starts.push_back(apart_.text.size());
  apart_.pairs.push_back(pair);
  apart_.text.insert(apart_.text.end(), {Member(pair.first).code, Member(pair.second).code, kSeparator});
  if (apart_.text.size() >= kTextLength) MeasureApart();
}

// Measures the pairs apart; those that still fail are shaped alone.
void ScriptGroup::MeasureApart() {
  std::vector<PendingPair> failed;
  MeasureBatch(apart_, &failed);
  apart_ = Batch();
  for (const PendingPair& pair : failed) MeasureAlone(pair);
}

// Shapes the pair alone, which measures every pair (one that does not stay
// two glyphs does not kern).
void ScriptGroup::MeasureAlone(const PendingPair& pair) {
  Batch alone;
  alone.text = {Member(pair.first).code, Member(pair.second).code};
  alone.starts = {0};
  alone.pairs = {pair};
  MeasureBatch(alone, nullptr);
}

// Shapes the text of `batch` in each pass some pair needs and records the
// pairs measured; the others go to `failed` (when given).
void ScriptGroup::MeasureBatch(const Batch& batch, std::vector<PendingPair>* failed) {
  std::vector<Measures> measures(batch.pairs.size());
  std::vector<bool> measured(batch.pairs.size(), true);
  for (const Pass pass : kPasses) {
    std::optional<ShapedText> shaped;
    for (std::size_t i = 0; i < batch.pairs.size(); ++i) {
      const PendingPair& pair = batch.pairs[i];
      if (!pair.needs[pass]) {
        measures[i][pass] = ProbedMeasure(pass, pair);
        continue;
      }
      if (!shaped) {
        hb_buffer_t* buffer = shaper_.Shape(pass, batch.text, false);
        if (buffer == nullptr) {
          std::fill(measured.begin(), measured.end(), false);
          break;
        }
        shaped.emplace(buffer, batch.text.size());
      }
      const std::optional<std::int64_t> measure = shaped->PairMeasure(batch.starts[i]);
      if (measure) measures[i][pass] = *measure;
      measured[i] = measured[i] && measure.has_value();
    }
  }
  for (std::size_t i = 0; i < batch.pairs.size(); ++i) {
    if (measured[i]) {
      Record(batch.pairs[i], measures[i]);
    } else if (failed != nullptr) {
      failed->push_back(batch.pairs[i]);
    }
  }
}

void ScriptGroup::Record(const PendingPair& pair, const Measures& measures) {
  const std::int32_t amount = scale_->Pixels(measures[kKernOn] - measures[kKernOff]);
  if (amount != 0) pairs_->push_back({Member(pair.first).code, Member(pair.second).code, amount});
}

std::vector<std::unique_ptr<ScriptGroup>> MakeGroups(hb_face_t* face, hb_font_t* font,
                                                     const std::vector<Character>& characters) {
  std::vector<hb_script_t> scripts;
  for (const Character& character : characters) scripts.push_back(character.script);
  std::sort(scripts.begin(), scripts.end());
  scripts.erase(std::unique(scripts.begin(), scripts.end()), scripts.end());
  const std::vector<hb_feature_t> kernOn = AllButKernOff(face);
  KernReach reach(face);
  std::vector<std::unique_ptr<ScriptGroup>> groups;
  std::size_t probed = 0;
  for (const hb_script_t script : scripts) {
    auto group = std::make_unique<ScriptGroup>(face, font, script, kernOn);
    group->SelectMembers(characters, reach);
    // A probe shapes one character, where every kern lookup costs as it does in a pair.
    probed += group->MembersToProbe() * PairCost(group->KernLookups());
    if (probed <= kMaxProbedMembers) group->ProbeMembers(characters);
    groups.push_back(std::move(group));
  }
  return groups;
}

std::uint64_t CodeLimit(const std::map<std::uint32_t, std::uint64_t>& counts, std::uint64_t maxPairs) {
  std::uint64_t total = 0;
  for (const auto& [code, count] : counts) {
    total += count;
    if (total > maxPairs) return code;
  }
  return std::uint64_t{1} << 32;
}

}  // namespace zep::kerning
