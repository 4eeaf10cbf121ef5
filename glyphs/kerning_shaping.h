#pragma once

// HarfBuzz handles and the shaping that kerning is measured by (internal to
// glyphs/: the kerning's own files include it, nothing outside them).

#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zep::kerning {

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

// The two shapings whose difference is the kerning.
enum Pass : std::size_t { kKernOn = 0, kKernOff = 1 };
constexpr std::array<Pass, 2> kPasses = {kKernOn, kKernOff};
using PerPass = std::array<bool, 2>;
// A pair's measure per pass: the first glyph's advance plus the second one's
// offset, in font units.
using Measures = std::array<std::int64_t, 2>;

// The kern feature off, for the whole text.
hb_feature_t FeatureOff(hb_tag_t tag);

// Every feature the font names but kern, switched off: each character keeps
// its nominal glyph (the glyph the bake holds) and its own place on the line,
// as the bake draws it, and only kerning moves it.
std::vector<hb_feature_t> AllButKernOff(hb_face_t* face);

// Whether the face has a table `tag` that is not empty.
bool HasTable(hb_face_t* face, hb_tag_t tag);

// The script a pair is shaped in, as HarfBuzz guesses it for a text: the
// first script that is not common, inherited or unknown; HB_SCRIPT_INVALID
// for a character of none.
hb_script_t StrongScript(std::uint32_t code);

// The script a pair is shaped in, as HarfBuzz guesses it for the pair's text.
hb_script_t PairScript(std::uint32_t first, std::uint32_t second);

// Shapes texts of one script left to right, with the kern feature on or off.
class PairShaper {
 public:
  // Plans for `script` with the features `kernOn`, and with kern off too.
  PairShaper(hb_face_t* face, hb_font_t* font, hb_script_t script, const std::vector<hb_feature_t>& kernOn);

  hb_shape_plan_t* Plan(Pass pass) const { return plans_[pass].get(); }

  // Shapes `text`; the glyphs stay in the returned buffer until the next
  // call. nullptr when HarfBuzz fails.
  hb_buffer_t* Shape(Pass pass, const std::vector<hb_codepoint_t>& text, bool concatFlags);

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
  // Reads `buffer`, the shaping of a text of `textLength` characters.
  ShapedText(hb_buffer_t* buffer, std::size_t textLength);

  // The first character's advance plus the second one's offset for the
  // characters at `index` and `index + 1`, when each became one glyph and the
  // text is safe to break before the first and after the second, so that the
  // two shape here as they shape alone. HarfBuzz splits a legacy kern between
  // the advance of the first glyph and the advance and offset of the second,
  // so the offset belongs to the measure.
  std::optional<std::int64_t> PairMeasure(std::size_t index) const;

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

// The face of `blob` to measure: the font as it is, or with the alike
// lookups of its kern features merged where it has some.
HbFace KerningFace(hb_blob_t* blob, std::int32_t faceIndex);

// The font to measure, scaled to its units per em; none for bytes that are no font.
struct KerningFont {
  HbBlob blob;
  HbFace face;
  HbFont font;
  PixelScale scale;

  KerningFont(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex, std::int32_t fontSize);
  bool Usable() const { return face != nullptr && scale.unitsPerEm > 0; }
};

// The pair-alone measure, which defines the kerning every faster way of
// measuring must give: how far kerning moves `second` relative to `first`,
// the two shaped alone by `shaper` (made for their PairScript) in both
// passes, in whole pixels of `scale`; 0 when a pass does not leave the two
// as two glyphs.
std::int32_t MeasurePairAlone(PairShaper& shaper, std::uint32_t first, std::uint32_t second, const PixelScale& scale);

}  // namespace zep::kerning
