#include "preview/preview_text.h"

namespace zep {

PreviewTextStep PreviewTextReader::Next() {
  while (!stopped_) {
    const std::uint64_t offset = reader_.Position();
    const std::uint32_t value = reader_.NextCodePoint();
    if ((value & InvalidCodeFlag) != 0) {
      stop_ = {PreviewTextItem::InvalidCode, value & ~InvalidCodeFlag, offset};
      stopped_ = true;
    } else if (value == 0) {
      // The reader gives 0 both at the end and for a U+0000 it has read.
      const bool atEnd = reader_.Position() == offset;
      stop_ = {atEnd ? PreviewTextItem::End : PreviewTextItem::NulCharacter, 0, offset};
      stopped_ = true;
    } else {
      // An LF right after a CR belongs to the line end the CR gave.
      const bool secondHalfOfCrLf = value == '\n' && afterCarriageReturn_;
      afterCarriageReturn_ = value == '\r';
      if (secondHalfOfCrLf) continue;
      if (value == '\n' || value == '\r') return {PreviewTextItem::LineEnd, value, offset};
      if (value < 0x20) continue;
      return {PreviewTextItem::Character, value, offset};
    }
  }
  return stop_;
}

}  // namespace zep
