#pragma once

#include <cstdint>
#include <vector>

#include "text/unicode_reader.h"

namespace zep {

// One step through the preview text.
enum class PreviewTextItem {
  Character,     // a character to place: `code`
  LineEnd,       // the current line ends here
  End,           // the whole text has been read
  InvalidCode,   // an undecodable or truncated sequence: `code` holds the decoder's low 31 bits
  NulCharacter,  // U+0000, which no text means to hold (a UTF-16 or UTF-32 file without its mark reads so)
};

struct PreviewTextStep {
  PreviewTextItem item = PreviewTextItem::End;
  std::uint32_t code = 0;
  std::uint64_t byteOffset = 0;  // where the item starts in the file's bytes
};

// Reads the preview text file's content (encoding from its byte-order mark,
// UTF-8 without one, as for the character files) as characters and line ends:
// - LF, CR and the pair CR LF each end a line;
// - other codes below U+0020 (a tab, say) are skipped, as the character files
//   skip them: they are never drawn nor reported missing;
// - U+0000 and undecodable input stop the reading as faults: a file holding
//   them is not a text, and the caller reports it.
// A line end is reported only where one stands, so a final line end is not
// followed by an empty line; the caller decides what a line is.
class PreviewTextReader {
 public:
  // `withoutMark` decodes a text that has no byte-order mark; none: UTF-8.
  explicit PreviewTextReader(std::vector<std::uint8_t> fileBytes, CodeDecoder withoutMark = nullptr) {
    reader_.LoadBytes(std::move(fileBytes));
    reader_.DecodeWithoutMarkBy(withoutMark);
  }

  // The next item; End, InvalidCode and NulCharacter repeat once reached.
  PreviewTextStep Next();

 private:
  UnicodeReader reader_;
  bool afterCarriageReturn_ = false;
  bool stopped_ = false;
  PreviewTextStep stop_;
};

}  // namespace zep
