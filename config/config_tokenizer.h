#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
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

  // `number` read as, or written from, the value of its kind.
  std::int32_t IntegerValue() const;
  float RealValue() const;
  void SetInteger(std::int32_t value);
  void SetReal(float value);
};

// Appends the tokens of one line (code points, no line end) to `tokens`.
// False for an unclosed bracket or quote, a number the conversion cannot
// hold, or a line of more than `maxTokens` tokens.
bool TokenizeLine(const std::vector<std::uint32_t>& line, std::vector<ConfigToken>& tokens,
                  std::size_t maxTokens = std::numeric_limits<std::size_t>::max());

}  // namespace zep
