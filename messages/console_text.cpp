#include "messages/console_text.h"

#include <cstdio>

#include "messages/shift_jis.h"
#include "platform/locale.h"

namespace zep {
namespace {

// `bytes` as UTF-8 when they are Shift_JIS that prints back as the same bytes.
bool ReadsBackAsShiftJis(const char* bytes, std::size_t length, std::string& utf8) {
  std::string printed;
  return ConvertShiftJisToUtf8(bytes, length, utf8) && ConvertUtf8ToShiftJis(utf8.data(), utf8.size(), printed) &&
         printed == std::string(bytes, length);
}

// Whether `bytes` are UTF-8 throughout, which the message text is, and so
// prints on a Shift_JIS console as a message's own text does.
bool IsUtf8(const std::string& bytes) {
  std::string printed;
  return ConvertUtf8ToShiftJis(bytes.data(), bytes.size(), printed);
}

// `bytes` with each character that is Shift_JIS as UTF-8 and every other byte
// (and control character) as \xHH, so the message naming them converts and
// shows which bytes they are.
std::string EscapedForShiftJis(const std::string& bytes) {
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    std::string utf8;
    if (byte >= 0x20 && byte < 0x7F) {
      shown += bytes[at++];
    } else if (byte >= 0x80 && ReadsBackAsShiftJis(bytes.data() + at, 1, utf8)) {
      shown += utf8;  // half-width katakana
      at += 1;
    } else if (byte >= 0x80 && at + 1 < bytes.size() && ReadsBackAsShiftJis(bytes.data() + at, 2, utf8)) {
      shown += utf8;  // a lead byte and its trail byte
      at += 2;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
      at += 1;
    }
  }
  return shown;
}

}  // namespace

std::string ConsoleTextForMessages(const std::string& bytes) {
  if (platform::CurrentConsoleEncoding() != platform::ConsoleEncoding::ShiftJis) return bytes;
  std::string utf8;
  if (ReadsBackAsShiftJis(bytes.data(), bytes.size(), utf8)) return utf8;
  if (IsUtf8(bytes)) return bytes;
  return EscapedForShiftJis(bytes);
}

}  // namespace zep
