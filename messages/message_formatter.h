#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// Tag of a message argument. Values outside 1..6 render as "N/A".
enum class FormatArgumentType : std::int32_t {
  None = 0,
  Signed = 1,
  Unsigned = 2,
  Float = 3,
  Boolean = 4,
  String = 5,
  Pointer = 6,
};

// One typed message argument: numbers share the 8-byte `value` slot, strings
// live in `text`.
struct FormatArgument {
  FormatArgumentType type = FormatArgumentType::None;
  std::uint64_t value = 0;
  std::string text;

  static FormatArgument Signed(std::int64_t number);
  static FormatArgument Unsigned(std::uint64_t number);
  // The float's 32 bits fill the low half of the slot; the high half is zero.
  static FormatArgument Float(float number);
  static FormatArgument Boolean(bool flag);
  static FormatArgument String(std::string bytes);
  static FormatArgument Pointer(const void* address);
};

using FormatArgumentList = std::vector<FormatArgument>;

// Expands the brace placeholders of `format` (up to its NUL) with `arguments`.
// Never fails: missing arguments render "<!OOR!>", unfinished placeholders are
// copied as text.
std::string FormatMessage(const char* format, const FormatArgumentList& arguments);

}  // namespace zep
