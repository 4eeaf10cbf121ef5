#include "config/key_warnings.h"

#include <algorithm>

#include "config/config_tokenizer.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

// A misspelling is a slip or two: transposed letters count as two edits.
constexpr std::size_t kMostEditsSuggested = 2;

char FoldedCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The known key nearest to `key` within the suggested edits, the first in
// table order among equals; nullptr when none is that near.
const KnownKey* NearestKey(const std::string& key, const std::vector<KnownKey>& knownKeys) {
  const KnownKey* nearest = nullptr;
  std::size_t nearestDistance = kMostEditsSuggested + 1;
  for (const KnownKey& known : knownKeys) {
    const std::size_t distance = EditDistanceWithin(key, known.name, kMostEditsSuggested);
    if (distance < nearestDistance) {
      nearest = &known;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Common names for the page size that are too far from its keys' own
// spelling for "did you mean" to find them.
struct KeyAlias {
  const char* alias;
  const char* key;
};
constexpr KeyAlias kKeyAliases[] = {
    {"PageWidth", "PalletWidth"},   {"PaletteWidth", "PalletWidth"},   {"TextureWidth", "PalletWidth"},
    {"PageHeight", "PalletHeight"}, {"PaletteHeight", "PalletHeight"}, {"TextureHeight", "PalletHeight"},
};

// The known key `key` is a common name for, letter case aside; nullptr when
// it is none.
const KnownKey* AliasedKey(const std::string& key, const std::vector<KnownKey>& knownKeys) {
  for (const KeyAlias& alias : kKeyAliases) {
    if (EditDistanceWithin(key, alias.alias, 0) != 0) continue;
    for (const KnownKey& known : knownKeys) {
      if (known.name == alias.key) return &known;
    }
  }
  return nullptr;
}

// Whether `text` written without quotes would be a number (or, for a flag,
// Yes, No, True or False): then only its quotes make it a word.
bool ReadsAsNumberUnquoted(const std::string& text) {
  std::vector<ConfigToken> tokens;
  return TokenizeLine(text, tokens, 2) && tokens.size() == 1 && tokens.front().kind != ConfigTokenKind::String;
}

// Whether an unquoted text holds a '#' after a blank, which looks like a
// comment the user meant to end the value.
bool HoldsCommentLike(const std::string& text) {
  for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
    if (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) return true;
  }
  return false;
}

// A word where a number or a flag belongs falls back to the default. A '#'
// in it is most likely a comment the user meant to end the value; quotes
// around a number or Yes/No are what make it a word. A text value keeps a
// '#' as written, which is worth a word too.
void CheckValueKind(const ConfigParser& parser, const KnownKey& known) {
  if (known.kind == KeyValueKind::Any || !parser.HoldsWord(known.name)) return;
  const std::string text = parser.GetString(known.name);
  if (known.kind == KeyValueKind::Text) {
    if (!parser.HoldsQuotedText(known.name) && HoldsCommentLike(text)) {
      PrintWarning(MessageId::TextValueWithComment, {FormatArgument::String(known.name), FormatArgument::String(text)});
    }
    return;
  }
  MessageId id = known.kind == KeyValueKind::Number ? MessageId::NumberValueIgnored : MessageId::FlagValueIgnored;
  if (text.find('#') != std::string::npos) id = MessageId::ValueWithComment;
  if (parser.HoldsQuotedText(known.name) && ReadsAsNumberUnquoted(text)) id = MessageId::QuotedValueIgnored;
  PrintWarning(id, {FormatArgument::String(known.name), FormatArgument::String(text),
                    FormatArgument::String(known.defaultText)});
}

}  // namespace

std::size_t EditDistanceWithin(std::string_view a, std::string_view b, std::size_t limit) {
  if (a.size() > b.size()) std::swap(a, b);
  const std::size_t beyond = limit + 1;
  if (b.size() - a.size() > limit) return beyond;
  // One row per character of `a`; only the cells within `limit` of the
  // diagonal can stay within `limit`, the rest count as beyond.
  std::vector<std::size_t> previous(b.size() + 1, beyond);
  std::vector<std::size_t> current(b.size() + 1, beyond);
  for (std::size_t j = 0; j <= std::min(b.size(), limit); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::fill(current.begin(), current.end(), beyond);
    const std::size_t first = i > limit ? i - limit : 0;
    const std::size_t last = std::min(b.size(), i + limit);
    if (first == 0) current[0] = i;
    std::size_t rowLeast = current[0];
    for (std::size_t j = std::max<std::size_t>(first, 1); j <= last; ++j) {
      const std::size_t substitution = previous[j - 1] + (FoldedCase(a[i - 1]) == FoldedCase(b[j - 1]) ? 0 : 1);
      current[j] = std::min({substitution, previous[j] + 1, current[j - 1] + 1, beyond});
      rowLeast = std::min(rowLeast, current[j]);
    }
    if (rowLeast > limit) return beyond;
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], beyond);
}

void WarnAboutKeys(const ConfigParser& parser, const std::vector<KnownKey>& knownKeys) {
  for (const std::string& key : parser.PlainKeys()) {
    const auto known = std::find_if(knownKeys.begin(), knownKeys.end(),
                                    [&key](const KnownKey& candidate) { return candidate.name == key; });
    if (known != knownKeys.end()) {
      CheckValueKind(parser, *known);
    } else if (const KnownKey* aliased = AliasedKey(key, knownKeys)) {
      PrintWarning(MessageId::UnknownKeyNearKnownOne,
                   {FormatArgument::String(key), FormatArgument::String(aliased->name)});
    } else if (const KnownKey* nearest = NearestKey(key, knownKeys)) {
      PrintWarning(MessageId::UnknownKeyNearKnownOne,
                   {FormatArgument::String(key), FormatArgument::String(nearest->name)});
    }
  }
}

}  // namespace zep
