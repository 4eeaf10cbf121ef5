#include "messages/message_formatter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/locale.h"

namespace zep {
namespace {

// Widths, precisions and hex digit counts beyond this are clamped, so no format
// string can ask for a huge allocation.
constexpr std::int32_t kMaxFieldSize = 4096;

enum class HexMode { None, Upper, Lower };

// One parsed placeholder; every field starts at its default at each '{'.
struct PlaceholderSpec {
  std::int32_t index = -1;
  std::int32_t width = 0;
  std::int32_t precision = -1;
  bool grouping = false;
  bool showPlus = false;
  char fill = ' ';
  bool keepIndex = false;
  HexMode hexMode = HexMode::None;
  std::int32_t hexDigits = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of decimal digits at `p` into `number`, saturating at the 32-bit
// maximum. Leaves `number` unchanged when no digit is there.
void ReadNumber(const char*& p, std::int32_t& number) {
  if (!IsDigit(*p)) return;
  std::int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  }
  number = static_cast<std::int32_t>(value);
}

std::int32_t ClampField(std::int32_t size) {
  if (size > kMaxFieldSize) return kMaxFieldSize;
  if (size < -kMaxFieldSize) return -kMaxFieldSize;
  return size;
}

// Parses the items of a placeholder starting just after its '{'. Returns the
// position after the closing '}', or nullptr when the text ends first.
const char* ParsePlaceholder(const char* p, PlaceholderSpec& placeholder) {
  ReadNumber(p, placeholder.index);
  while (*p != '}') {
    switch (*p++) {
      case '\0':
        return nullptr;
      case '+':
        placeholder.showPlus = true;
        break;
      case ',':
        placeholder.grouping = true;
        break;
      case '~':
        placeholder.keepIndex = true;
        break;
      case '.':
        ReadNumber(p, placeholder.precision);
        break;
      case '>':
        ReadNumber(p, placeholder.width);
        break;
      case '<':
        ReadNumber(p, placeholder.width);
        placeholder.width = -placeholder.width;
        break;
      case 'X':
        placeholder.hexMode = HexMode::Upper;
        ReadNumber(p, placeholder.hexDigits);
        break;
      case 'x':
        placeholder.hexMode = HexMode::Lower;
        ReadNumber(p, placeholder.hexDigits);
        break;
      case 'f':
        if (*p == '\0') return nullptr;
        placeholder.fill = *p++;
        break;
      default:
        break;  // bytes that start no item are ignored, so {0:X} equals {0X}
    }
  }
  placeholder.width = ClampField(placeholder.width);
  placeholder.precision = ClampField(placeholder.precision);
  placeholder.hexDigits = ClampField(placeholder.hexDigits);
  return p + 1;
}

float FloatOf(const FormatArgument& argument) {
  std::uint32_t bits = static_cast<std::uint32_t>(argument.value);
  float number;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

char FirstCharacter(const std::string& text) { return text.empty() ? '\0' : text[0]; }

// Integer digits of `magnitude`, most significant first, with the thousands
// separator after every third digit from the right when grouping.
std::string IntegerDigits(std::uint64_t magnitude, bool grouping, char separator) {
  std::string reversed;
  int count = 0;
  do {
    if (grouping && separator != '\0' && count > 0 && count % 3 == 0) reversed += separator;
    reversed += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++count;
  } while (magnitude != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

// The fraction of a float in 32-bit arithmetic: automatic precision stops once
// the rest is below 1e-7, after at least one digit.
std::string FractionDigits(float fraction, const PlaceholderSpec& placeholder, char separator) {
  std::string digits;
  if (placeholder.precision == 0) return digits;
  const bool automatic = placeholder.precision < 0;
  const std::int32_t count = automatic ? 7 : placeholder.precision;
  for (std::int32_t i = 0; i < count; ++i) {
    if (placeholder.grouping && separator != '\0' && i > 0 && i % 3 == 0) digits += separator;
    fraction *= 10.0f;
    float digit = std::floor(fraction);
    if (digit > 9.0f) digit = 9.0f;
    digits += static_cast<char>('0' + static_cast<int>(digit));
    fraction -= digit;
    if (automatic && fraction < 1e-7f) break;
  }
  return digits;
}

std::string RenderFloatDecimal(float number, const PlaceholderSpec& placeholder) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  const platform::NumericSeparators separators = platform::GetNumericSeparators();
  const char thousands = FirstCharacter(separators.thousandsSeparator);
  const float magnitude = std::fabs(number);
  const float whole = std::floor(magnitude);
  // Floats at or beyond 2^64 saturate to the largest 64-bit magnitude.
  const std::uint64_t integer =
      whole >= 18446744073709551616.0f ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(whole);
  std::string text = number < 0 ? "-" : (placeholder.showPlus ? "+" : "");
  text += IntegerDigits(integer, placeholder.grouping, thousands);
  const char point = FirstCharacter(separators.decimalPoint);
  if (point != '\0') text += point;
  text += FractionDigits(magnitude - whole, placeholder, thousands);
  return text;
}

std::string RenderIntegerDecimal(const FormatArgument& argument, const PlaceholderSpec& placeholder) {
  const bool negative = argument.type == FormatArgumentType::Signed && static_cast<std::int64_t>(argument.value) < 0;
  // Two's complement negation keeps the most negative value exact.
  const std::uint64_t magnitude = negative ? (~argument.value + 1) : argument.value;
  const char thousands = FirstCharacter(platform::GetNumericSeparators().thousandsSeparator);
  std::string text = negative ? "-" : (placeholder.showPlus ? "+" : "");
  return text + IntegerDigits(magnitude, placeholder.grouping, thousands);
}

std::string RenderHex(std::uint64_t value, const PlaceholderSpec& placeholder) {
  const char* digits = placeholder.hexMode == HexMode::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string reversed;
  do {
    reversed += digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  if (static_cast<std::int32_t>(reversed.size()) < placeholder.hexDigits) reversed.resize(placeholder.hexDigits, '0');
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string RenderArgument(const FormatArgument& argument, const PlaceholderSpec& placeholder) {
  switch (argument.type) {
    case FormatArgumentType::Signed:
    case FormatArgumentType::Unsigned:
      if (placeholder.hexMode != HexMode::None) return RenderHex(argument.value, placeholder);
      return RenderIntegerDecimal(argument, placeholder);
    case FormatArgumentType::Float:
      if (placeholder.hexMode != HexMode::None) return RenderHex(argument.value, placeholder);
      return RenderFloatDecimal(FloatOf(argument), placeholder);
    case FormatArgumentType::Pointer:
      return RenderHex(argument.value, placeholder);
    case FormatArgumentType::Boolean:
      return (argument.value & 0xFF) != 0 ? "TRUE" : "FALSE";
    case FormatArgumentType::String:
      return argument.text;
    default:
      return "N/A";
  }
}

// Pads outside any sign: in front for a positive width, behind for a negative one.
void AppendPadded(std::string& output, const std::string& text, const PlaceholderSpec& placeholder) {
  const std::size_t width = static_cast<std::size_t>(std::abs(placeholder.width));
  const std::size_t padding = text.size() < width ? width - text.size() : 0;
  if (placeholder.width > 0) output.append(padding, placeholder.fill);
  output += text;
  if (placeholder.width < 0) output.append(padding, placeholder.fill);
}

}  // namespace

FormatArgument FormatArgument::Signed(std::int64_t number) {
  return {FormatArgumentType::Signed, static_cast<std::uint64_t>(number), {}};
}

FormatArgument FormatArgument::Unsigned(std::uint64_t number) { return {FormatArgumentType::Unsigned, number, {}}; }

FormatArgument FormatArgument::Float(float number) {
  std::uint32_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  return {FormatArgumentType::Float, bits, {}};
}

FormatArgument FormatArgument::Boolean(bool flag) { return {FormatArgumentType::Boolean, flag ? 1u : 0u, {}}; }

FormatArgument FormatArgument::String(std::string bytes) { return {FormatArgumentType::String, 0, std::move(bytes)}; }

FormatArgument FormatArgument::Pointer(const void* address) {
  return {FormatArgumentType::Pointer, reinterpret_cast<std::uintptr_t>(address), {}};
}

std::string FormatMessage(const char* format, const FormatArgumentList& arguments) {
  std::string output;
  std::size_t autoIndex = 0;
  for (const char* p = format; *p != '\0';) {
    if (*p != '{') {
      output += *p++;
      continue;
    }
    if (p[1] == '{') {
      output += '{';
      p += 2;
      continue;
    }
    PlaceholderSpec placeholder;
    const char* next = ParsePlaceholder(p + 1, placeholder);
    if (next == nullptr) {  // unfinished: the '{' is text, scanning resumes after it
      output += *p++;
      continue;
    }
    p = next;
    const std::size_t number = placeholder.index >= 0 ? static_cast<std::size_t>(placeholder.index) : autoIndex;
    if (number >= arguments.size()) {
      output += "<!OOR!>";
    } else {
      AppendPadded(output, RenderArgument(arguments[number], placeholder), placeholder);
    }
    if (!placeholder.keepIndex) ++autoIndex;
  }
  return output;
}

}  // namespace zep
