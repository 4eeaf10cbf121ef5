/*
 * Kerning is measured by shaping the same text twice, with the kern feature on and off, and
 * subtracting the two pair measures. KerningFont holds the font data as HarfBuzz objects, taking
 * its face from KerningFace, which may swap in a rewritten GPOS table. PairShaper keeps one plan
 * per pass and one buffer that every shaping reuses, so ShapedText, which only points into that
 * buffer, must be read before the next Shape call. MeasurePairAlone runs both passes for a single
 * pair and turns the difference into pixels.
 */
#include "glyphs/kerning_shaping.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "glyphs/kern_lookups.h"

namespace zep::kerning {
namespace {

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

// Every branch returns a new reference, because HarfBuzz destroys the blob it receives when it is
// done with it.
hb_blob_t* ReferenceReplacedTable(hb_face_t*, hb_tag_t tag, void* userData) {
  const auto* tables = static_cast<const ReplacedGpos*>(userData);
  if (tag == HB_OT_TAG_GPOS) return hb_blob_reference(tables->gpos.get());
  // This tag asks for the blob of the whole font, which still holds the original GPOS table.
  if (tag == HB_TAG_NONE) return hb_face_reference_blob(tables->original.get());
  return hb_face_reference_table(tables->original.get(), tag);
}

void DestroyReplacedGpos(void* userData) { delete static_cast<ReplacedGpos*>(userData); }

}  // namespace

HbFace KerningFace(hb_blob_t* blob, std::int32_t faceIndex) {
  HbFace face(hb_face_create(blob, static_cast<unsigned>(faceIndex)));
  const std::vector<std::uint8_t> gpos = GposWithAlikeKernLookupsMerged(face.get());
  if (gpos.empty()) return face;
  // Read before the move below, which leaves `face` null.
  const unsigned upem = hb_face_get_upem(face.get());
  auto tables = std::make_unique<ReplacedGpos>();
  // The bytes are duplicated because the `gpos` vector dies when this function returns, while the
  // face goes on reading them.
  tables->gpos.reset(hb_blob_create(reinterpret_cast<const char*>(gpos.data()), static_cast<unsigned>(gpos.size()),
                                    HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
  tables->original = std::move(face);
  // Ownership of `tables` passes to the new face, which frees it through DestroyReplacedGpos; the
  // original face lives on inside it for all other tables.
  HbFace replaced(hb_face_create_for_tables(ReferenceReplacedTable, tables.release(), DestroyReplacedGpos));
  hb_face_set_upem(replaced.get(), upem);
  return replaced;
}

hb_feature_t FeatureOff(hb_tag_t tag) { return {tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}; }

std::vector<hb_feature_t> AllButKernOff(hb_face_t* face) {
  std::vector<hb_tag_t> tags;
  for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    unsigned start = 0;
    // Tags arrive in pages of up to 64: with 100 tags, the first call yields 64 and the second 36,
    // when `start` reaches the total. A table without features ends the loop at once with a count
    // of 0.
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
  // A tag can recur within a table and across GSUB and GPOS; one entry per tag is enough.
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

hb_script_t StrongScript(std::uint32_t code) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
  const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
  return neutral ? HB_SCRIPT_INVALID : script;
}

// The first character decides unless it is neutral: "A." and ".A" are both Latin, and ".." gives
// HB_SCRIPT_INVALID.
hb_script_t PairScript(std::uint32_t first, std::uint32_t second) {
  const hb_script_t script = StrongScript(first);
  return script != HB_SCRIPT_INVALID ? script : StrongScript(second);
}

KerningFont::KerningFont(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex, std::int32_t fontSize) {
  // Returning here leaves `face` null, so Usable() is false.
  if (fontData.empty() || fontData.size() > std::numeric_limits<unsigned>::max() || fontSize <= 0) return;
  // The blob does not copy the bytes, so `fontData` must outlive this object.
  blob.reset(hb_blob_create(reinterpret_cast<const char*>(fontData.data()), static_cast<unsigned>(fontData.size()),
                            HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  face = KerningFace(blob.get(), faceIndex);
  font.reset(hb_font_create(face.get()));  // scaled to the font's units per em
  scale = {fontSize, hb_face_get_upem(face.get())};
}

PairShaper::PairShaper(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn)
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

hb_buffer_t* PairShaper::Shape(Pass pass, const std::vector<hb_codepoint_t>& text, bool concatFlags) {
  hb_buffer_t* buffer = buffer_.get();
  hb_buffer_clear_contents(buffer);
  // Clearing the buffer also resets these properties, so they are set again for each text; they
  // must match those the plan was made for.
  hb_buffer_set_segment_properties(buffer, &props_);
  // Default ignorables keep their own glyphs, as in the bake.
  unsigned flags = HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES;
  if (concatFlags) flags |= HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  // One cluster per character, so that every pair has its own two.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  const auto length = static_cast<int>(text.size());
  // HarfBuzz numbers clusters by position in `text`, which is how ShapedText finds a character's
  // glyph.
  hb_buffer_add_codepoints(buffer, text.data(), length, 0, length);
  const std::vector<hb_feature_t>& features = features_[pass];
  const bool shaped =
      hb_shape_plan_execute(plans_[pass].get(), font_, buffer, features.data(), static_cast<unsigned>(features.size()));
  return shaped ? buffer : nullptr;
}

ShapedText::ShapedText(hb_buffer_t* buffer, std::size_t textLength) : glyphOf_(textLength, kNone) {
  infos_ = hb_buffer_get_glyph_infos(buffer, &count_);
  positions_ = hb_buffer_get_glyph_positions(buffer, &count_);
  for (unsigned glyph = 0; glyph < count_; ++glyph) {
    const std::uint32_t cluster = infos_[glyph].cluster;
    const bool starts = glyph == 0 || cluster != infos_[glyph - 1].cluster;
    // A character merged into another's cluster keeps kNone; one that became several glyphs
    // records the first.
    if (starts && cluster < textLength) glyphOf_[cluster] = glyph;
  }
}

std::optional<std::int64_t> ShapedText::PairMeasure(std::size_t index) const {
  const unsigned glyph = glyphOf_[index];
  // The next glyph must start the second character, which shows that the first became exactly one
  // glyph: clusters 0, 0, 1 fail at index 0.
  if (glyph == kNone || glyph + 1 >= count_ || infos_[glyph + 1].cluster != index + 1) return std::nullopt;
  const unsigned after = glyph + 2;
  const bool endsText = after == count_ && index + 2 == glyphOf_.size();
  // Likewise for the second character: either the text ends after its glyph or the third character
  // starts there. Clusters 0, 1, 1 for two characters fail, since the glyph at `after` still has
  // cluster 1.
  if (!endsText && (after >= count_ || infos_[after].cluster != index + 2)) return std::nullopt;
  if (glyph != 0 && UnsafeToBreak(glyph)) return std::nullopt;
  if (!endsText && UnsafeToBreak(after)) return std::nullopt;
  return std::int64_t{positions_[glyph].x_advance} + positions_[glyph + 1].x_offset;
}

std::int32_t MeasurePairAlone(PairShaper& shaper, std::uint32_t first, std::uint32_t second, const PixelScale& scale) {
  Measures measures{};
  for (const Pass pass : kPasses) {
    hb_buffer_t* buffer = shaper.Shape(pass, {first, second}, false);
    const std::optional<std::int64_t> measure = buffer != nullptr ? ShapedText(buffer, 2).PairMeasure(0) : std::nullopt;
    if (!measure) return 0;
    measures[pass] = *measure;
  }
  // Rounding the difference, not each pass, keeps it exact to the pixel: at size 32 and 1000 units
  // per em, 550 against 600 units is -1.6, so -2, whereas 18 minus 19 would give -1.
  return scale.Pixels(measures[kKernOn] - measures[kKernOff]);
}

}  // namespace zep::kerning
