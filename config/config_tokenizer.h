#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zep {

enum class ConfigTokenKind : std::int32_t {
  String = 0,   // a bare word or a quoted text
  Integer = 1,  // a decimal integer, or true/yes/false/no in any letter case
  Real = 2,     // a decimal number with one point
  Section = 3,  // a name between square brackets
  Equals = 4,   // "="
};

// One token of a line; for String, Integer and Real also the stored value of a key.
struct ConfigToken {
  ConfigTokenKind kind = ConfigTokenKind::String;
  std::string text;          // UTF-8, as written (see the tokenizer for trimming)
  std::uint32_t number = 0;  // bits of an int32 for Integer, of a float for Real; else 0
  bool quoted = false;       // a String written between double quotes

  // `number` read as, or written from, the value of its kind.
  std::int32_t IntegerValue() const;
  float RealValue() const;
  void SetInteger(std::int32_t value);
  void SetReal(float value);
};

// Stands in a line for a code point UTF-8 cannot write (above U+1FFFFF, as
// UTF-32 can carry): a character of its own that adds nothing to any token's
// text. No UTF-8 text holds this byte.
constexpr char kUnwritableCodePoint = '\xFF';

// Why a line could not be tokenized.
enum class TokenizeFailure : std::int32_t {
  None,
  UnclosedQuote,
  UnclosedBracket,
  BadNumber,      // a token that starts like a number and cannot be read as one
  TooManyTokens,  // the tokens before the one past the limit are kept
};

struct TokenizeProblem {
  TokenizeFailure failure = TokenizeFailure::None;
  std::string number;  // BadNumber: the token as written
};

// Appends the tokens of one line (UTF-8, no line end) to `tokens`. False for
// an unclosed bracket or quote, a number the conversion cannot hold, or a line
// of more than `maxTokens` tokens, which `problem` (when given) then names.
// Every delimiter is ASCII, so the line is read byte by byte; the bytes of
// other characters are never delimiters.
bool TokenizeLine(std::string_view line, std::vector<ConfigToken>& tokens,
                  std::size_t maxTokens = std::numeric_limits<std::size_t>::max(), TokenizeProblem* problem = nullptr);

}  // namespace zep
