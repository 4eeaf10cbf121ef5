#include "messages/console_text.h"

#include "messages/shift_jis.h"
#include "platform/locale.h"

namespace zep {

std::string ConsoleTextForMessages(const std::string& bytes) {
  if (platform::CurrentConsoleEncoding() != platform::ConsoleEncoding::ShiftJis) return bytes;
  std::string utf8;
  std::string printed;
  if (!ConvertShiftJisToUtf8(bytes.data(), bytes.size(), utf8) ||
      !ConvertUtf8ToShiftJis(utf8.data(), utf8.size(), printed) || printed != bytes) {
    return bytes;
  }
  return utf8;
}

}  // namespace zep
