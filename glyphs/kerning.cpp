#include "glyphs/kerning.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "glyphs/kern_lookups.h"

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

namespace zep {
namespace {

// Owning handles for HarfBuzz objects.
template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
  void operator()(T* object) const { Destroy(object); }
};
template <typename T, void (*Destroy)(T*)>
using HbHandle = std::unique_ptr<T, HbDeleter<T, Destroy>>;
using HbBlob = HbHandle<hb_blob_t, hb_blob_destroy>;
using HbFace = HbHandle<hb_face_t, hb_face_destroy>;
using HbFont = HbHandle<hb_font_t, hb_font_destroy>;
using HbBuffer = HbHandle<hb_buffer_t, hb_buffer_destroy>;
using HbSet = HbHandle<hb_set_t, hb_set_destroy>;
using HbShapePlan = HbHandle<hb_shape_plan_t, hb_shape_plan_destroy>;

constexpr hb_tag_t kKernTag = HB_TAG('k', 'e', 'r', 'n');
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
// A pair shaped alone costs about as much as this many pairs in batches.
constexpr std::uint64_t kAloneWeight = 4;

// The two shapings whose difference is the kerning.
enum Pass : std::size_t { kKernOn = 0, kKernOff = 1 };
constexpr std::array<Pass, 2> kPasses = {kKernOn, kKernOff};
using PerPass = std::array<bool, 2>;
// A pair's measure per pass: the first glyph's advance plus the second one's
// offset, in font units.
using Measures = std::array<std::int64_t, 2>;

// What a pair costs to shape, in pairs of a font with few kern lookups.
std::uint64_t PairCost(std::uint32_t kernLookups) {
  return 1 + (kernLookups == 0 ? 0 : (kernLookups - 1) / kKernLookupsPerPairCost);
}

// The font's GPOS table with the alike lookups of every kern feature merged
// (see glyphs/kern_lookups.h); empty when there are none.
std::vector<std::uint8_t> GposWithAlikeKernLookupsMerged(hb_face_t* face) {
  const HbBlob blob(hb_face_reference_table(face, HB_OT_TAG_GPOS));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  if (length == 0) return {};
  return MergeAlikeKernLookups(std::vector<std::uint8_t>(data, data + length));
}

// A face that reads the font's tables, but the GPOS table from `gpos`.
struct ReplacedGpos {
  HbFace original;
  HbBlob gpos;
};

hb_blob_t* ReferenceReplacedTable(hb_face_t*, hb_tag_t tag, void* userData) {
  const auto* tables = static_cast<const ReplacedGpos*>(userData);
  if (tag == HB_OT_TAG_GPOS) return hb_blob_reference(tables->gpos.get());
  if (tag == HB_TAG_NONE) return hb_face_reference_blob(tables->original.get());
  return hb_face_reference_table(tables->original.get(), tag);
}

void DestroyReplacedGpos(void* userData) { delete static_cast<ReplacedGpos*>(userData); }

// The face of `blob` to measure: the font as it is, or with the alike
// lookups of its kern features merged where it has some.
HbFace KerningFace(hb_blob_t* blob, std::int32_t faceIndex) {
  HbFace face(hb_face_create(blob, static_cast<unsigned>(faceIndex)));
  const std::vector<std::uint8_t> gpos = GposWithAlikeKernLookupsMerged(face.get());
  if (gpos.empty()) return face;
  const unsigned upem = hb_face_get_upem(face.get());
  auto tables = std::make_unique<ReplacedGpos>();
  tables->gpos.reset(hb_blob_create(reinterpret_cast<const char*>(gpos.data()), static_cast<unsigned>(gpos.size()),
                                    HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
  tables->original = std::move(face);
  HbFace replaced(hb_face_create_for_tables(ReferenceReplacedTable, tables.release(), DestroyReplacedGpos));
  hb_face_set_upem(replaced.get(), upem);
  return replaced;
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

hb_feature_t FeatureOff(hb_tag_t tag) { return {tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}; }

// Every feature the font names but kern, switched off: each character keeps
// its nominal glyph (the glyph the bake holds) and its own place on the line,
// as the bake draws it, and only kerning moves it.
std::vector<hb_feature_t> AllButKernOff(hb_face_t* face) {
  std::vector<hb_tag_t> tags;
  for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    unsigned start = 0;
    while (true) {
      std::array<hb_tag_t, 64> page;
      unsigned count = page.size();
      const unsigned total = hb_ot_layout_table_get_feature_tags(face, table, start, &count, page.data());
      std::copy_if(page.begin(), page.begin() + count, std::back_inserter(tags),
                   [](hb_tag_t tag) { return tag != kKernTag; });
      start += count;
      if (count == 0 || start >= total) break;
    }
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  std::vector<hb_feature_t> features;
  for (const hb_tag_t tag : tags) features.push_back(FeatureOff(tag));
  return features;
}

bool HasTable(hb_face_t* face, hb_tag_t tag) {
  const HbBlob table(hb_face_reference_table(face, tag));
  return hb_blob_get_length(table.get()) > 0;
}

// The script a pair is shaped in, as HarfBuzz guesses it for a text: the
// first script that is not common, inherited or unknown.
hb_script_t StrongScript(std::uint32_t code) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
  const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
  return neutral ? HB_SCRIPT_INVALID : script;
}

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

// The mapped codes, sorted and without repeats.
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

// Shapes texts of one script left to right, with the kern feature on or off.
class PairShaper {
 public:
  PairShaper(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn)
      : font_(font), buffer_(hb_buffer_create()) {
    props_.direction = HB_DIRECTION_LTR;
    props_.script = script;
    props_.language = HB_LANGUAGE_INVALID;
    features_[kKernOn] = kernOn;
    features_[kKernOff] = kernOn;
    features_[kKernOff].push_back(FeatureOff(kKernTag));
    for (const Pass pass : kPasses) {
      plans_[pass].reset(hb_shape_plan_create_cached(face, &props_, features_[pass].data(),
                                                     static_cast<unsigned>(features_[pass].size()), nullptr));
    }
  }

  hb_shape_plan_t* Plan(Pass pass) const { return plans_[pass].get(); }

  // Shapes `text`; the glyphs stay in the returned buffer until the next
  // call. nullptr when HarfBuzz fails.
  hb_buffer_t* Shape(Pass pass, const std::vector<hb_codepoint_t>& text, bool concatFlags) {
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_segment_properties(buffer, &props_);
    // Default ignorables keep their own glyphs, as in the bake.
    unsigned flags = HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES;
    if (concatFlags) flags |= HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    // One cluster per character, so that every pair has its own two.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    const auto length = static_cast<int>(text.size());
    hb_buffer_add_codepoints(buffer, text.data(), length, 0, length);
    const std::vector<hb_feature_t>& features = features_[pass];
    const bool shaped = hb_shape_plan_execute(plans_[pass].get(), font_, buffer, features.data(),
                                              static_cast<unsigned>(features.size()));
    return shaped ? buffer : nullptr;
  }

 private:
  hb_font_t* font_;
  hb_segment_properties_t props_ = HB_SEGMENT_PROPERTIES_DEFAULT;
  std::array<std::vector<hb_feature_t>, 2> features_;
  std::array<HbShapePlan, 2> plans_;
  HbBuffer buffer_;
};

// Glyph positions of a shaped text, read by character.
class ShapedText {
 public:
  ShapedText(hb_buffer_t* buffer, std::size_t textLength) : glyphOf_(textLength, kNone) {
    infos_ = hb_buffer_get_glyph_infos(buffer, &count_);
    positions_ = hb_buffer_get_glyph_positions(buffer, &count_);
    for (unsigned glyph = 0; glyph < count_; ++glyph) {
      const std::uint32_t cluster = infos_[glyph].cluster;
      const bool starts = glyph == 0 || cluster != infos_[glyph - 1].cluster;
      if (starts && cluster < textLength) glyphOf_[cluster] = glyph;
    }
  }

  // The first character's advance plus the second one's offset for the
  // characters at `index` and `index + 1`, when each became one glyph and the
  // text is safe to break before the first and after the second, so that the
  // two shape here as they shape alone. HarfBuzz splits a legacy kern between
  // the advance of the first glyph and the advance and offset of the second,
  // so the offset belongs to the measure.
  std::optional<std::int64_t> PairMeasure(std::size_t index) const {
    const unsigned glyph = glyphOf_[index];
    if (glyph == kNone || glyph + 1 >= count_ || infos_[glyph + 1].cluster != index + 1) return std::nullopt;
    const unsigned after = glyph + 2;
    const bool endsText = after == count_ && index + 2 == glyphOf_.size();
    if (!endsText && (after >= count_ || infos_[after].cluster != index + 2)) return std::nullopt;
    if (glyph != 0 && UnsafeToBreak(glyph)) return std::nullopt;
    if (!endsText && UnsafeToBreak(after)) return std::nullopt;
    return std::int64_t{positions_[glyph].x_advance} + positions_[glyph + 1].x_offset;
  }

  // The one glyph of a text of one character.
  std::optional<hb_glyph_position_t> Single() const {
    if (count_ != 1) return std::nullopt;
    return positions_[0];
  }

  // Whether the text is unsafe to concatenate at the start of `glyph`, for a
  // text whose characters each became one glyph.
  std::optional<bool> UnsafeToConcatAt(unsigned glyph) const {
    if (count_ != glyphOf_.size() || infos_[count_ - 1].cluster != count_ - 1) return std::nullopt;
    return (hb_glyph_info_get_glyph_flags(&infos_[glyph]) & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT) != 0;
  }

 private:
  static constexpr unsigned kNone = ~0u;

  bool UnsafeToBreak(unsigned glyph) const {
    return (hb_glyph_info_get_glyph_flags(&infos_[glyph]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
  }

  std::vector<unsigned> glyphOf_;  // first glyph of each character that starts a cluster
  hb_glyph_info_t* infos_ = nullptr;
  hb_glyph_position_t* positions_ = nullptr;
  unsigned count_ = 0;
};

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

// The reach of the kern lookups, per shaping plan.
class KernReach {
 public:
  explicit KernReach(hb_face_t* face)
      : face_(face),
        kernLookups_(hb_set_create()),
        legacyTable_(HasTable(face, HB_TAG('k', 'e', 'r', 'n'))),
        aatTable_(HasTable(face, HB_TAG('k', 'e', 'r', 'x'))) {
    const std::array<hb_tag_t, 2> kern = {kKernTag, HB_TAG_NONE};
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GPOS, nullptr, nullptr, kern.data(), kernLookups_.get());
  }

  // Glyphs that the kerning of the kern-on plan can act on; nullptr when
  // every glyph counts.
  HbSet GlyphsFor(hb_shape_plan_t* kernOnPlan) {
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

  // How many kern lookups the kern-on plan applies.
  std::uint32_t KernLookupCount(hb_shape_plan_t* kernOnPlan) const {
    return hb_set_get_population(KernLookupsOf(kernOnPlan).get());
  }

 private:
  HbSet KernLookupsOf(hb_shape_plan_t* kernOnPlan) const {
    HbSet lookups(hb_set_create());
    hb_ot_shape_plan_collect_lookups(kernOnPlan, HB_OT_TAG_GPOS, lookups.get());
    hb_set_intersect(lookups.get(), kernLookups_.get());
    return lookups;
  }

  const hb_set_t* LookupGlyphs(unsigned lookup) {
    HbSet& glyphs = lookupGlyphs_[lookup];
    if (!glyphs) {
      glyphs.reset(hb_set_create());
      hb_set_t* all = glyphs.get();
      hb_ot_layout_lookup_collect_glyphs(face_, HB_OT_TAG_GPOS, lookup, all, all, all, nullptr);
    }
    return glyphs.get();
  }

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

// Font units to whole pixels at the bake's size, rounded half away from zero
// without overflow for any size and any amount.
struct PixelScale {
  std::int32_t fontSize = 0;
  std::int64_t unitsPerEm = 1;

  std::int32_t Pixels(std::int64_t units) const {
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t scaled = std::min<std::int64_t>(units < 0 ? -units : units, limit) * fontSize;
    const std::int64_t rounded = scaled / unitsPerEm + (2 * (scaled % unitsPerEm) >= unitsPerEm ? 1 : 0);
    const std::int64_t pixels = std::min(rounded, limit);
    return static_cast<std::int32_t>(units < 0 ? -pixels : pixels);
  }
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
  // Second characters by member position: any member or only those of the
  // group's script, each in full or only those unsafe at their start.
  std::array<std::vector<std::uint32_t>, 4> seconds_;
  Batch apart_;  // pairs laid out apart, waiting to be shaped
  const PixelScale* scale_ = nullptr;
  std::vector<KerningPair>* pairs_ = nullptr;
};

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
  for (auto& list : seconds_) list.clear();
  // Unprobed, every member is unsafe at its start and so in the full lists.
  const bool probed = !probes_.empty();
  for (std::uint32_t member = 0; member < members_.size(); ++member) {
    const Probe& probe = ProbeOf(member);
    const bool startUnsafe = probe.startUnsafe[kKernOn] || probe.startUnsafe[kKernOff] || probe.soloKerned;
    const bool ownScript = Member(member).script == script_;
    seconds_[0].push_back(member);
    if (probed && startUnsafe) seconds_[1].push_back(member);
    if (ownScript) seconds_[2].push_back(member);
    if (probed && ownScript && startUnsafe) seconds_[3].push_back(member);
  }
}

const std::vector<std::uint32_t>& ScriptGroup::SecondsOf(std::uint32_t first) const {
  const Probe& probe = ProbeOf(first);
  const bool endUnsafe = probe.endUnsafe[kKernOn] || probe.endUnsafe[kKernOff] || probe.soloKerned;
  // A common first character pairs here only with the script's own.
  const bool anySecond = Member(first).script != HB_SCRIPT_INVALID;
  return seconds_[(anySecond ? 0 : 2) + (endUnsafe ? 0 : 1)];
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

// One group per script of the characters, and one for common pairs, each
// with its members chosen and, up to a bound, probed.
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

// The first code whose pairs no longer fit in `maxPairs`, counting first
// characters in code order; 2^32 when all fit.
std::uint64_t CodeLimit(const std::map<std::uint32_t, std::uint64_t>& counts, std::uint64_t maxPairs) {
  std::uint64_t total = 0;
  for (const auto& [code, count] : counts) {
    total += count;
    if (total > maxPairs) return code;
  }
  return std::uint64_t{1} << 32;
}

// The font to measure, scaled to its units per em; none for bytes that are no font.
struct KerningFont {
  HbBlob blob;
  HbFace face;
  HbFont font;
  PixelScale scale;

  KerningFont(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex, std::int32_t fontSize) {
    if (fontData.empty() || fontData.size() > std::numeric_limits<unsigned>::max() || fontSize <= 0) return;
    blob.reset(hb_blob_create(reinterpret_cast<const char*>(fontData.data()), static_cast<unsigned>(fontData.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    face = KerningFace(blob.get(), faceIndex);
    font.reset(hb_font_create(face.get()));  // scaled to the font's units per em
    scale = {fontSize, hb_face_get_upem(face.get())};
  }
  bool Usable() const { return face != nullptr && scale.unitsPerEm > 0; }
};

// The script a pair is shaped in, as HarfBuzz guesses it for the pair's text.
hb_script_t PairScript(std::uint32_t first, std::uint32_t second) {
  const hb_script_t script = StrongScript(first);
  return script != HB_SCRIPT_INVALID ? script : StrongScript(second);
}

// Shapes pairs of one script alone, as the groups shape the pairs they
// cannot read from longer texts.
struct AloneShaper {
  PairShaper shaper;
  std::uint32_t kernLookups;
  HbSet reached;  // glyphs the kern lookups act on; nullptr: every glyph

  AloneShaper(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn,
              KernReach& reach)
      : shaper(face, font, script, kernOn),
        kernLookups(reach.KernLookupCount(shaper.Plan(kKernOn))),
        reached(reach.GlyphsFor(shaper.Plan(kKernOn))) {}

  bool Reaches(hb_codepoint_t glyph) const { return reached == nullptr || hb_set_has(reached.get(), glyph); }

  // How far kerning moves `second` relative to `first`; 0 when a pass does
  // not leave the two as two glyphs.
  std::int32_t Measure(std::uint32_t first, std::uint32_t second, const PixelScale& scale) {
    Measures measures{};
    for (const Pass pass : kPasses) {
      hb_buffer_t* buffer = shaper.Shape(pass, {first, second}, false);
      const std::optional<std::int64_t> measure =
          buffer != nullptr ? ShapedText(buffer, 2).PairMeasure(0) : std::nullopt;
      if (!measure) return 0;
      measures[pass] = *measure;
    }
    return scale.Pixels(measures[kKernOn] - measures[kKernOff]);
  }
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
  if (!kerningFont.Usable()) return result;
  hb_face_t* face = kerningFont.face.get();
  const std::vector<Character> characters = MappedCharacters(face, kerningFont.font.get(), codes);
  const std::vector<std::unique_ptr<ScriptGroup>> groups = MakeGroups(face, kerningFont.font.get(), characters);
  std::map<std::uint32_t, std::uint64_t> counts;
  for (const auto& group : groups) {
    const std::size_t before = counts.size();
    group->CountPairs(counts);
    if (counts.size() != before) result.kernLookups = std::max(result.kernLookups, group->KernLookups());
  }
  const std::uint64_t codeLimit = CodeLimit(counts, limits.maxMeasuredPairs);
  result.complete = codeLimit > std::numeric_limits<std::uint32_t>::max();
  for (const auto& group : groups) group->Measure(codeLimit, kerningFont.scale, result.pairs);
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
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  const std::vector<hb_feature_t> kernOn = AllButKernOff(face);
  KernReach reach(face);
  std::map<hb_script_t, std::unique_ptr<AloneShaper>> shapers;
  std::uint64_t cost = 0;
  for (const auto& [first, second] : pairs) {
    hb_codepoint_t firstGlyph = 0;
    hb_codepoint_t secondGlyph = 0;
    if (!hb_font_get_nominal_glyph(font, first, &firstGlyph) || !hb_font_get_nominal_glyph(font, second, &secondGlyph))
      continue;
    const hb_script_t script = PairScript(first, second);
    std::unique_ptr<AloneShaper>& shaper = shapers[script];
    if (!shaper) shaper = std::make_unique<AloneShaper>(face, font, script, kernOn, reach);
    // No kern lookup acts on either glyph: the pair keeps its place.
    if (!shaper->Reaches(firstGlyph) && !shaper->Reaches(secondGlyph)) continue;
    result.kernLookups = std::max(result.kernLookups, shaper->kernLookups);
    cost += kAloneWeight * PairCost(shaper->kernLookups);
    if (cost > limits.maxMeasuredPairs) {
      result.complete = false;
      break;
    }
    const std::int32_t amount = shaper->Measure(first, second, kerningFont.scale);
    if (amount != 0) result.pairs.push_back({first, second, amount});
  }
  return result;
}

}  // namespace zep
