#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/settings.h"
#include "glyphs/character_info.h"
#include "glyphs/glyph_metrics.h"
#include "text/unicode_reader.h"

namespace zep {

// What a collection gathers and how: the character sources in the order
// they are read, and what the records and warnings need. Plain values, so
// the collection knows nothing else of the settings.
struct CollectionRequest {
  bool ascii = false;  // the built-in sets
  bool hiragana = false;
  bool katakana = false;
  std::vector<CodeRange> characterRanges;  // added as the built-in sets are
  std::vector<std::string> textFiles;      // entries as listed; a leading '!' silences the warnings
  TextFileEncoding textEncoding = TextFileEncoding::Auto;
  std::uint32_t alignmentSize = 0;  // see AlignedCellSize
  MissingCharacters missingCharacters = MissingCharacters::Each;
};

// Measures the glyph of one code point; the font is behind it, so the
// collection itself works on plain records.
using MeasureGlyph = std::function<GlyphLoad(std::uint32_t code, GlyphMetrics& metrics)>;

// The characters the text files need and no font has, and what is said about
// them (MissingCharacters): a warning at each occurrence, or one per
// character once the collection is over.
class MissingCharacterLog {
 public:
  explicit MissingCharacterLog(MissingCharacters mode) : mode_(mode) {}
  // One occurrence of `code` on line `line` (from 1) of the file `source`;
  // warned about at once in mode Each.
  void Note(std::uint32_t code, const std::string& source, std::uint64_t line);
  // In modes Once and Fail, one warning per character, in the order of their
  // first occurrences, naming where and how often; in mode Fail, when any
  // character is missing, then the MissingCharactersFailed error and false.
  bool Report() const;
  // A text file held bytes that decode as no character (reported where the
  // file is read); in mode Fail the report then fails.
  void NoteUndecodable();

 private:
  struct Occurrences {
    std::string source;  // where it first occurs
    std::uint64_t line = 0;
    std::uint64_t count = 0;
  };
  MissingCharacters mode_;
  std::vector<std::uint32_t> order_;  // codes in the order of first occurrence
  std::map<std::uint32_t, Occurrences> occurrences_;
  bool invalidCode_ = false;
};

// How one source is read.
struct SourceFlags {
  bool countUses = false;                  // every occurrence adds to useCount
  bool warnUndefined = false;              // a character the font lacks is warned about
  MissingCharacterLog* missing = nullptr;  // where the warnings go; none: one at each occurrence
  std::string name;                        // the source as the warnings name it
};

// Cell side for a bitmap side: the next multiple of `alignmentSize` strictly
// above `size` (a whole step more when already a multiple); `size` itself
// when the alignment is 0. Unsigned 32-bit arithmetic.
std::uint32_t AlignedCellSize(std::uint32_t size, std::uint32_t alignmentSize);

// What of a source decoded as no character: how many such sequences were
// skipped, and the line (from 1) and value (the byte, for UTF-8 and
// Shift_JIS) of the first.
struct UndecodableInput {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
  std::uint32_t firstValue = 0;
};

// Reads `reader` to its end, entering each new character the font defines
// into `table` (measured once) and counting uses as `flags` say. Codes below
// U+0020 are skipped; U+0000 ends the source. An undecodable sequence is
// skipped and the source read on; nothing is printed about it here.
UndecodableInput AddCharacters(UnicodeReader& reader, SourceFlags flags, std::uint32_t alignmentSize,
                               const MeasureGlyph& measure, CharacterTable& table);

// The file a TextFiles entry names: the entry without its leading '!' (which
// only silences warnings).
std::string TextFilePath(const std::string& entry);

// Puts `characters` into packing order: ascending height, then descending
// useCount; equal records keep their order.
void SortForPacking(std::vector<CharacterInfo>& characters);

// Fills `table` from the built-in sets `request` chooses, then from its
// character ranges (surrogates and codes below U+0020 left out), then from
// the text files in list order; then `sortedCharacters` in packing order and
// `maxHeight` (0 when nothing was collected). Characters no font has are
// reported as request.missingCharacters says. False, after the ReadFailed
// error, when a text file cannot be read, and after the report when
// missing characters fail the collection; the later results then keep their
// values.
bool CollectCharacters(const CollectionRequest& request, const MeasureGlyph& measure, CharacterTable& table,
                       std::vector<CharacterInfo>& sortedCharacters, std::uint32_t& maxHeight);

// The code points the ranges give the collection (U+0020 up, surrogates
// left out), each once: ascending ranges that neither overlap nor touch.
std::vector<CodeRange> DistinctCodeRanges(std::vector<CodeRange> ranges);

// Ascending `codes` as the fewest ranges that hold them.
std::vector<CodeRange> RangesOfCodes(const std::vector<std::uint32_t>& codes);

// Every code CollectCharacters may ask `measure` about for this request,
// each once, in ascending order, read without a message: a text file that
// cannot be read adds nothing, one with an invalid sequence what comes before
// it. Lets the glyphs be measured ahead, on several threads, while the
// collection itself still reads every source in order.
std::vector<std::uint32_t> CodesToLookUp(const CollectionRequest& request);

}  // namespace zep
