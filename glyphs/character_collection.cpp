#include "glyphs/character_collection.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "glyphs/character_sets.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

constexpr SourceFlags kBuiltInSet{false, false};

CharacterInfo MakeRecord(std::uint32_t code, const GlyphMetrics& metrics, bool countUses, std::uint32_t alignmentSize) {
  CharacterInfo info;
  info.code = code;
  info.width = metrics.width;
  info.height = metrics.height;
  info.advance = metrics.advance;
  info.bearingX = metrics.bearingX;
  info.bearingY = metrics.bearingY;
  info.useCount = countUses ? 1 : 0;
  info.textureWidth = AlignedCellSize(metrics.width, alignmentSize);
  info.textureHeight = AlignedCellSize(metrics.height, alignmentSize);
  return info;
}

// One occurrence of `code`. A known character costs no glyph load; a missing
// one is not entered, so each of its occurrences is looked up (and warned
// about) again.
void AddCharacter(std::uint32_t code, SourceFlags flags, std::uint32_t alignmentSize, const MeasureGlyph& measure,
                  CharacterTable& table) {
  const auto known = table.find(code);
  if (known != table.end()) {
    if (flags.countUses) ++known->second.useCount;
    return;
  }
  GlyphMetrics metrics;
  switch (measure(code, metrics)) {
    case GlyphLoad::Undefined:
      if (flags.warnUndefined) {
        PrintWarning(MessageId::UndefinedCharacter,
                     {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
      }
      return;
    case GlyphLoad::Failed:
      return;
    case GlyphLoad::Rendered:
      break;
  }
  table.emplace(code, MakeRecord(code, metrics, flags.countUses, alignmentSize));
}

// The built-in sets the settings switch on, in the order they are added; the
// symbols come once with either kana set.
std::vector<std::string_view> ChosenBuiltInSets(const ConvertSettings& settings) {
  std::vector<std::string_view> sets;
  if (settings.appendAsciiCharacter) sets.push_back(AsciiCharacters);
  if (settings.appendHiragana) sets.push_back(HiraganaCharacters);
  if (settings.appendKatakana) sets.push_back(KatakanaCharacters);
  if (settings.appendHiragana || settings.appendKatakana) sets.push_back(JapaneseSymbols);
  return sets;
}

// Reads one TextFiles entry; a leading '!' silences the warnings for missing
// characters. An invalid code abandons the rest of this file only.
bool AddTextFile(const std::string& entry, std::uint32_t alignmentSize, const MeasureGlyph& measure,
                 CharacterTable& table) {
  const std::string path = TextFilePath(entry);
  const bool quiet = path.size() != entry.size();
  UnicodeReader reader;
  if (!reader.ReadFile(path)) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(path)});
    return false;
  }
  AddCharacters(reader, SourceFlags{true, !quiet}, alignmentSize, measure, table);
  return true;
}

}  // namespace

std::uint32_t AlignedCellSize(std::uint32_t size, std::uint32_t alignmentSize) {
  const std::uint32_t mask = alignmentSize == 0 ? ~0u : ~(alignmentSize - 1);
  return (size + alignmentSize) & mask;
}

bool AddCharacters(UnicodeReader& reader, SourceFlags flags, std::uint32_t alignmentSize, const MeasureGlyph& measure,
                   CharacterTable& table) {
  for (;;) {
    const std::uint32_t value = reader.NextCodePoint();
    const std::uint32_t code = value & ~InvalidCodeFlag;
    // The end of the text, a U+0000 in it and a truncated last unit all end
    // the source.
    if (code == 0) return true;
    if ((value & InvalidCodeFlag) != 0) {
      PrintError(MessageId::InvalidCharacterCode, {FormatArgument::Unsigned(code)});
      return false;
    }
    // Line ends, tabs and other control codes are never characters.
    if (code < 0x20) continue;
    AddCharacter(code, flags, alignmentSize, measure, table);
  }
}

std::vector<std::string> SplitTextFiles(const std::string& textFiles) {
  std::vector<std::string> entries;
  std::istringstream stream(textFiles);
  for (std::string entry; std::getline(stream, entry, ':');) entries.push_back(entry);
  return entries;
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

bool CollectCharacters(const ConvertSettings& settings, const MeasureGlyph& measure, CharacterTable& table,
                       std::vector<CharacterInfo>& sortedCharacters, std::uint32_t& maxHeight) {
  table.clear();
  const auto alignmentSize = static_cast<std::uint32_t>(settings.alignmentSize);
  for (const std::string_view set : ChosenBuiltInSets(settings)) {
    UnicodeReader reader;
    reader.AttachUtf8(set.data(), set.size());
    AddCharacters(reader, kBuiltInSet, alignmentSize, measure, table);
  }
  for (const std::string& entry : SplitTextFiles(settings.textFiles)) {
    if (!AddTextFile(entry, alignmentSize, measure, table)) return false;
  }
  sortedCharacters.clear();
  for (const auto& record : table) sortedCharacters.push_back(record.second);
  SortForPacking(sortedCharacters);
  // The last record is the tallest; an empty collection has no glyph height.
  maxHeight = sortedCharacters.empty() ? 0 : sortedCharacters.back().height;
  return true;
}

}  // namespace zep
