#include "preview/preview_layout.h"

#include <algorithm>
#include <set>

#include "preview/preview_text.h"

namespace zep {
namespace {

// Walks the text once, keeping the pen and the extents. Coordinates are
// 64-bit: a step moves the pen by less than 2^33 and a line stops as soon as
// it passes the width limit, while a text below 2 GiB can push the pen left
// by no more than 2^62.
class LayoutWalk {
 public:
  LayoutWalk(const CharacterTable& characters, const KerningTable& kerning, const PreviewMetrics& metrics,
             const PlaceCharacter& place)
      : characters_(characters), kerning_(kerning), metrics_(metrics), place_(place) {}

  PreviewLayout Run(const std::vector<std::uint8_t>& textFile);

 private:
  void Place(std::uint32_t code);
  void EndLine();
  void MovePen(std::int64_t distance);
  void Reach(std::int64_t x) { lineExtent_ = std::max(lineExtent_, x); }
  std::int64_t KerningAfterPrevious(std::uint32_t code) const;
  std::uint64_t CanvasWidth() const { return 2 * kPreviewMargin + std::max(widestLine_, lineExtent_); }
  std::uint64_t CanvasHeight() const { return 2 * kPreviewMargin + lines_ * metrics_.lineHeight; }
  // Tested after every step, so that a hostile text stops where it passes a limit.
  bool CanvasFits() const {
    const std::uint64_t width = CanvasWidth();
    const std::uint64_t height = CanvasHeight();
    return width <= kMaxPreviewSide && height <= kMaxPreviewSide && width * height <= kMaxPreviewPixels;
  }
  PreviewLayout Finish();
  static PreviewLayout Failure(PreviewOutcome outcome, std::uint64_t line, const PreviewTextStep& step);

  const CharacterTable& characters_;
  const KerningTable& kerning_;
  const PreviewMetrics& metrics_;
  const PlaceCharacter& place_;

  std::uint64_t lines_ = 0;      // lines finished
  std::int64_t pen_ = 0;         // from the current line's pen start
  std::int64_t lineExtent_ = 0;  // largest x the current line reached from its pen start
  std::int64_t widestLine_ = 0;
  bool lineHasCharacter_ = false;
  bool textHasCharacter_ = false;
  // The character placed last on this line: its pen step waits for the next
  // character, whose kerning with it joins the same move.
  bool havePrevious_ = false;
  const CharacterInfo* previousRecord_ = nullptr;
  std::uint32_t previousCode_ = 0;
  std::int64_t previousStep_ = 0;
};

PreviewLayout LayoutWalk::Run(const std::vector<std::uint8_t>& textFile) {
  PreviewTextReader reader(textFile, metrics_.textWithoutMark);
  for (;;) {
    const PreviewTextStep step = reader.Next();
    switch (step.item) {
      case PreviewTextItem::Character:
        Place(step.code);
        if (!CanvasFits()) return Failure(PreviewOutcome::CanvasTooLarge, lines_ + 1, step);
        break;
      case PreviewTextItem::LineEnd:
        EndLine();
        if (!CanvasFits()) return Failure(PreviewOutcome::CanvasTooLarge, lines_, step);
        break;
      case PreviewTextItem::End:
        return Finish();
      case PreviewTextItem::InvalidCode:
        return Failure(PreviewOutcome::InvalidCode, lines_ + 1, step);
      case PreviewTextItem::NulCharacter:
        return Failure(PreviewOutcome::NulCharacter, lines_ + 1, step);
    }
  }
}

void LayoutWalk::Place(std::uint32_t code) {
  const auto found = characters_.find(code);
  const CharacterInfo* record = found != characters_.end() ? &found->second : nullptr;
  if (havePrevious_) MovePen(previousStep_ + KerningAfterPrevious(code));
  PlacedCharacter placed{code, record, kPreviewMargin + pen_, 0};
  if (record != nullptr) {
    const std::int64_t baseline =
        kPreviewMargin + std::int64_t{metrics_.ascender} + static_cast<std::int64_t>(lines_) * metrics_.lineHeight;
    placed.left += record->bearingX;
    placed.top = baseline - record->bearingY;
    Reach(pen_ + record->bearingX + std::int64_t{record->width});
  }
  place_(placed);
  havePrevious_ = true;
  previousRecord_ = record;
  previousCode_ = code;
  previousStep_ = record != nullptr ? std::int64_t{record->advance} : std::int64_t{metrics_.fontSize / 2};
  lineHasCharacter_ = textHasCharacter_ = true;
}

// Only a character the bake holds kerns with the next one.
std::int64_t LayoutWalk::KerningAfterPrevious(std::uint32_t code) const {
  if (previousRecord_ == nullptr) return 0;
  const auto pair = kerning_.find({previousCode_, code});
  return pair != kerning_.end() ? pair->second : 0;
}

void LayoutWalk::MovePen(std::int64_t distance) {
  pen_ += distance;
  Reach(pen_);
}

void LayoutWalk::EndLine() {
  if (havePrevious_) MovePen(previousStep_);
  widestLine_ = std::max(widestLine_, lineExtent_);
  ++lines_;
  pen_ = lineExtent_ = 0;
  havePrevious_ = lineHasCharacter_ = false;
  previousRecord_ = nullptr;
}

PreviewLayout LayoutWalk::Finish() {
  if (!textHasCharacter_) return {{PreviewOutcome::EmptyText}};
  // A last line without a line end counts; a final line end adds no empty line.
  if (lineHasCharacter_) EndLine();
  if (!CanvasFits()) return {{PreviewOutcome::CanvasTooLarge, 0, lines_}};
  return {
      {PreviewOutcome::Drawn}, static_cast<std::uint32_t>(CanvasWidth()), static_cast<std::uint32_t>(CanvasHeight())};
}

PreviewLayout LayoutWalk::Failure(PreviewOutcome outcome, std::uint64_t line, const PreviewTextStep& step) {
  const bool inText = outcome == PreviewOutcome::InvalidCode || outcome == PreviewOutcome::NulCharacter;
  return {{outcome, inText ? step.code : 0, line, inText ? step.byteOffset : 0}};
}

}  // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> AdjacentPairs(const std::vector<std::uint8_t>& textFile,
                                                                   const CharacterTable& characters) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
  PreviewTextReader reader(textFile);
  bool previousHeld = false;  // the character before on this line is in the bake
  std::uint32_t previous = 0;
  for (PreviewTextStep step = reader.Next();
       step.item == PreviewTextItem::Character || step.item == PreviewTextItem::LineEnd; step = reader.Next()) {
    const bool held = step.item == PreviewTextItem::Character && characters.count(step.code) != 0;
    if (held && previousHeld) pairs.emplace(previous, step.code);
    previousHeld = held;
    previous = step.code;
  }
  return {pairs.begin(), pairs.end()};
}

KerningTable MakeKerningTable(const std::vector<KerningPair>& pairs) {
  KerningTable table;
  for (const KerningPair& pair : pairs) table.emplace(std::make_pair(pair.first, pair.second), pair.amount);
  return table;
}

PreviewLayout LayOutPreview(const std::vector<std::uint8_t>& textFile, const CharacterTable& characters,
                            const KerningTable& kerning, const PreviewMetrics& metrics, const PlaceCharacter& place) {
  return LayoutWalk(characters, kerning, metrics, place).Run(textFile);
}

}  // namespace zep
