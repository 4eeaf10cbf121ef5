#include "glyphs/character_collection.h"

#include <algorithm>
#include <string_view>

#include "glyphs/character_sets.h"
#include "messages/message_catalogue.h"
#include "messages/shift_jis.h"
#include "messages/system_reason.h"
#include "platform/file_reading.h"
#include "text/utf8.h"

namespace zep {
namespace {

const SourceFlags kBuiltInSet{false, false, nullptr, {}};

void WarnUndefined(std::uint32_t code) {
  PrintWarning(MessageId::UndefinedCharacter,
               {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
}

CharacterInfo MakeRecord(std::uint32_t code, const GlyphMetrics& metrics, bool countUses, std::uint32_t alignmentSize) {
  CharacterInfo info;
  info.code = code;
  info.width = metrics.width;
  info.height = metrics.height;
  info.advance = metrics.advance;
  info.bearingX = metrics.bearingX;
  info.bearingY = metrics.bearingY;
  info.colour = metrics.colour;
  info.useCount = countUses ? 1 : 0;
  info.textureWidth = AlignedCellSize(metrics.width, alignmentSize);
  info.textureHeight = AlignedCellSize(metrics.height, alignmentSize);
  return info;
}

// One occurrence of `code`, on line `line` of its source. A known character
// costs no glyph load; a missing one is not entered, so each of its
// occurrences is looked up (and noted) again.
void AddCharacter(std::uint32_t code, std::uint64_t line, const SourceFlags& flags, std::uint32_t alignmentSize,
                  const MeasureGlyph& measure, CharacterTable& table) {
  const auto known = table.find(code);
  if (known != table.end()) {
    if (flags.countUses) ++known->second.useCount;
    return;
  }
  GlyphMetrics metrics;
  switch (measure(code, metrics)) {
    case GlyphLoad::Undefined:
      if (!flags.warnUndefined) return;
      if (flags.missing != nullptr) {
        flags.missing->Note(code, flags.name, line);
      } else {
        WarnUndefined(code);
      }
      return;
    case GlyphLoad::Failed:
      return;
    case GlyphLoad::Rendered:
      break;
  }
  table.emplace(code, MakeRecord(code, metrics, flags.countUses, alignmentSize));
}

// The built-in sets the request switches on, in the order they are added; the
// symbols come once with either kana set.
std::vector<std::string_view> ChosenBuiltInSets(const CollectionRequest& request) {
  std::vector<std::string_view> sets;
  if (request.ascii) sets.push_back(AsciiCharacters);
  if (request.hiragana) sets.push_back(HiraganaCharacters);
  if (request.katakana) sets.push_back(KatakanaCharacters);
  if (request.hiragana || request.katakana) sets.push_back(JapaneseSymbols);
  return sets;
}

// A text file as TextEncoding says: without a byte-order mark, UTF-8 or
// Shift_JIS. UTF-8 is read strictly, so that a text in another encoding
// comes out as invalid bytes rather than as other characters.
bool ReadTextFile(const std::string& path, TextFileEncoding encoding, UnicodeReader& reader) {
  if (!reader.ReadFile(path)) return false;
  reader.DecodeWithoutMarkBy(encoding == TextFileEncoding::ShiftJis ? NextShiftJisCodePoint : NextStrictUtf8CodePoint);
  return true;
}

// "a.txt, b.txt" names no file; when some of its comma-separated parts do,
// the entry is a list written with the wrong separator: the same list with
// ':' between the files, or nothing.
std::string ListWithColons(const std::string& path) {
  if (path.find(',') == std::string::npos) return {};
  std::string list;
  bool someFile = false;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t comma = std::min(path.find(',', start), path.size());
    std::string part = path.substr(start, comma - start);
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    someFile = someFile || (!part.empty() && platform::ReadProblem(part) == 0);
    list += (list.empty() ? "" : ":") + part;
    start = comma + 1;
  }
  return someFile ? list : std::string();
}

// Why a text file was not read: the system's reason, and for a list written
// with commas, how to write it.
void ExplainUnreadTextFile(const std::string& path) {
  PrintSystemReason(platform::ReadProblem(path));
  const std::string list = ListWithColons(path);
  if (!list.empty()) PrintErrorDetail(MessageId::TextFilesSeparator, {FormatArgument::String(list)});
}

// The encoding a text file was read in, as a user names it.
const char* EncodingName(const UnicodeReader& reader, TextFileEncoding encoding) {
  if (!reader.HasBom()) return encoding == TextFileEncoding::ShiftJis ? "Shift_JIS" : "UTF-8";
  switch (reader.Encoding()) {
    case TextEncoding::Utf16BE:
    case TextEncoding::Utf16LE:
      return "UTF-16";
    case TextEncoding::Utf32BE:
    case TextEncoding::Utf32LE:
      return "UTF-32";
    default:
      return "UTF-8";
  }
}

// Whether the whole file `path` decodes as Shift_JIS without an invalid byte.
bool ReadsAsShiftJis(const std::string& path) {
  UnicodeReader reader;
  if (!ReadTextFile(path, TextFileEncoding::ShiftJis, reader) || reader.HasBom()) return false;
  while (!reader.AtEnd()) {
    if ((reader.NextCodePoint() & InvalidCodeFlag) != 0) return false;
  }
  return true;
}

// One error for the file however many bytes were skipped, and, when the file
// read as UTF-8 is Shift_JIS text, the setting that reads it.
void ReportUndecodable(const std::string& path, const UnicodeReader& reader, TextFileEncoding encoding,
                       const UndecodableInput& undecodable) {
  const char* name = EncodingName(reader, encoding);
  PrintError(MessageId::TextFileBytesSkipped,
             {FormatArgument::String(path), FormatArgument::Unsigned(undecodable.firstLine),
              FormatArgument::Unsigned(undecodable.count), FormatArgument::Unsigned(undecodable.firstValue),
              FormatArgument::String(name)});
  if (encoding == TextFileEncoding::Auto && !reader.HasBom() && ReadsAsShiftJis(path)) {
    PrintErrorDetail(MessageId::TextFileReadsAsShiftJis, {FormatArgument::String(path)});
  }
}

// Reads one TextFiles entry; a leading '!' silences the warnings for missing
// characters. Bytes that decode as no character are skipped and the file is
// read on.
bool AddTextFile(const std::string& entry, const CollectionRequest& request, const MeasureGlyph& measure,
                 MissingCharacterLog& missing, CharacterTable& table) {
  const std::string path = TextFilePath(entry);
  const bool quiet = path.size() != entry.size();
  UnicodeReader reader;
  if (!ReadTextFile(path, request.textEncoding, reader)) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(path)});
    ExplainUnreadTextFile(path);
    return false;
  }
  const UndecodableInput undecodable =
      AddCharacters(reader, SourceFlags{true, !quiet, &missing, path}, request.alignmentSize, measure, table);
  if (undecodable.count != 0) {
    ReportUndecodable(path, reader, request.textEncoding, undecodable);
    missing.NoteUndecodable();
  }
  return true;
}

// The code points a lookup may be asked for, one bit each: the set of a long
// text costs no more than that of a short one, and listing it skips empty
// words whole.
class CodeSet {
 public:
  void Add(std::uint32_t code) {
    if (code < kCodeSpace) words_[code / 64] |= std::uint64_t{1} << (code % 64);
  }
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (std::uint32_t word = 0; word < words_.size(); ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        codes.push_back(word * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits)));
      }
    }
    return codes;
  }

 private:
  static constexpr std::uint32_t kCodeSpace = 0x110000;
  std::vector<std::uint64_t> words_ = std::vector<std::uint64_t>(kCodeSpace / 64);
};

// Notes the codes of a source from U+0020 up, to its end or a U+0000,
// skipping invalid sequences as the collection does.
void NoteCodes(UnicodeReader& reader, CodeSet& codes) {
  for (;;) {
    const std::uint32_t value = reader.NextCodePoint();
    if ((value & ~InvalidCodeFlag) == 0) return;
    if ((value & InvalidCodeFlag) == 0 && value >= 0x20) codes.Add(value);
  }
}

// Each code point the ranges give the collection, once however often the
// ranges overlap (so a long list of wide ranges costs no more than one), in
// ascending order.
template <typename Visit>
void ForEachCodeOf(const std::vector<CodeRange>& ranges, const Visit& visit) {
  for (const CodeRange& range : DistinctCodeRanges(ranges)) {
    for (std::uint32_t code = range.first;; ++code) {
      visit(code);
      if (code == range.last) break;
    }
  }
}

}  // namespace

std::uint32_t AlignedCellSize(std::uint32_t size, std::uint32_t alignmentSize) {
  const std::uint32_t mask = alignmentSize == 0 ? ~0u : ~(alignmentSize - 1);
  return (size + alignmentSize) & mask;
}

std::vector<CodeRange> DistinctCodeRanges(std::vector<CodeRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const CodeRange& a, const CodeRange& b) { return a.first < b.first; });
  std::vector<CodeRange> merged;
  for (const CodeRange& range : ranges) {
    if (!merged.empty() && range.first <= std::uint64_t{merged.back().last} + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  // Codes below U+0020 are controls and surrogates are no characters.
  std::vector<CodeRange> distinct;
  auto keep = [&distinct](std::uint32_t first, std::uint32_t last) {
    if (first <= last) distinct.push_back({first, last});
  };
  for (const CodeRange& range : merged) {
    const std::uint32_t first = std::max<std::uint32_t>(range.first, 0x20);
    keep(first, std::min<std::uint32_t>(range.last, 0xD7FF));
    keep(std::max<std::uint32_t>(first, 0xE000), range.last);
  }
  return distinct;
}

std::vector<CodeRange> RangesOfCodes(const std::vector<std::uint32_t>& codes) {
  std::vector<CodeRange> ranges;
  for (const std::uint32_t code : codes) {
    if (!ranges.empty() && std::uint64_t{ranges.back().last} + 1 == code) {
      ranges.back().last = code;
    } else {
      ranges.push_back({code, code});
    }
  }
  return ranges;
}

void MissingCharacterLog::Note(std::uint32_t code, const std::string& source, std::uint64_t line) {
  if (mode_ == MissingCharacters::Each) {
    WarnUndefined(code);
    return;
  }
  auto [entry, first] = occurrences_.try_emplace(code, Occurrences{source, line, 0});
  if (first) order_.push_back(code);
  ++entry->second.count;
}

void MissingCharacterLog::NoteUndecodable() { invalidCode_ = true; }

bool MissingCharacterLog::Report() const {
  for (const std::uint32_t code : order_) {
    const Occurrences& where = occurrences_.at(code);
    PrintWarning(
        MessageId::UndefinedCharacterOnce,
        {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code)), FormatArgument::String(where.source),
         FormatArgument::Unsigned(where.line), FormatArgument::Unsigned(where.count)});
  }
  if (mode_ != MissingCharacters::Fail) return true;
  if (!order_.empty()) PrintError(MessageId::MissingCharactersFailed, {FormatArgument::Unsigned(order_.size())});
  return order_.empty() && !invalidCode_;
}

UndecodableInput AddCharacters(UnicodeReader& reader, SourceFlags flags, std::uint32_t alignmentSize,
                               const MeasureGlyph& measure, CharacterTable& table) {
  UndecodableInput undecodable;
  std::uint64_t line = 1;
  bool afterCr = false;  // an LF right after a CR ends no second line
  for (;;) {
    const std::uint32_t value = reader.NextCodePoint();
    const std::uint32_t code = value & ~InvalidCodeFlag;
    // The end of the text, a U+0000 in it and a truncated last unit all end
    // the source.
    if (code == 0) return undecodable;
    // One bad byte loses nothing after it: it is counted and skipped.
    if ((value & InvalidCodeFlag) != 0) {
      if (undecodable.count++ == 0) {
        undecodable.firstLine = line;
        undecodable.firstValue = code;
      }
      continue;
    }
    // Line ends, tabs and other control codes are never characters.
    if (code < 0x20) {
      line += code == '\r' || (code == '\n' && !afterCr) ? 1 : 0;
      afterCr = code == '\r';
      continue;
    }
    afterCr = false;
    AddCharacter(code, line, flags, alignmentSize, measure, table);
  }
}

std::string TextFilePath(const std::string& entry) {
  return !entry.empty() && entry.front() == '!' ? entry.substr(1) : entry;
}

void SortForPacking(std::vector<CharacterInfo>& characters) {
  std::stable_sort(characters.begin(), characters.end(), [](const CharacterInfo& a, const CharacterInfo& b) {
    if (a.height != b.height) return a.height < b.height;
    return a.useCount > b.useCount;
  });
}

bool CollectCharacters(const CollectionRequest& request, const MeasureGlyph& measure, CharacterTable& table,
                       std::vector<CharacterInfo>& sortedCharacters, std::uint32_t& maxHeight) {
  table.clear();
  const std::uint32_t alignmentSize = request.alignmentSize;
  for (const std::string_view set : ChosenBuiltInSets(request)) {
    UnicodeReader reader;
    reader.AttachUtf8(set.data(), set.size());
    AddCharacters(reader, kBuiltInSet, alignmentSize, measure, table);
  }
  // Range characters are added as a built-in set's are.
  ForEachCodeOf(request.characterRanges,
                [&](std::uint32_t code) { AddCharacter(code, 0, kBuiltInSet, alignmentSize, measure, table); });
  MissingCharacterLog missing(request.missingCharacters);
  for (const std::string& entry : request.textFiles) {
    if (!AddTextFile(entry, request, measure, missing, table)) return false;
  }
  if (!missing.Report()) return false;
  sortedCharacters.clear();
  for (const auto& record : table) sortedCharacters.push_back(record.second);
  SortForPacking(sortedCharacters);
  // The last record is the tallest; an empty collection has no glyph height.
  maxHeight = sortedCharacters.empty() ? 0 : sortedCharacters.back().height;
  return true;
}

std::vector<std::uint32_t> CodesToLookUp(const CollectionRequest& request) {
  CodeSet seen;
  for (const std::string_view set : ChosenBuiltInSets(request)) {
    UnicodeReader reader;
    reader.AttachUtf8(set.data(), set.size());
    NoteCodes(reader, seen);
  }
  ForEachCodeOf(request.characterRanges, [&seen](std::uint32_t code) { seen.Add(code); });
  for (const std::string& entry : request.textFiles) {
    UnicodeReader reader;
    if (ReadTextFile(TextFilePath(entry), request.textEncoding, reader)) NoteCodes(reader, seen);
  }
  return seen.Codes();
}

}  // namespace zep
