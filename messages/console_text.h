#pragma once

#include <string>

namespace zep {

// Text the console handed over (a command-line argument, an environment
// variable such as HOME) as UTF-8 for a message, whose text the catalogue
// expects in UTF-8. On a Shift_JIS console it is read as Shift_JIS, so the
// message stays in the user's language and prints back as the same bytes.
// Bytes that are not Shift_JIS, or would not print back the same, are left
// as they are when they are UTF-8 (the message prints them in Shift_JIS as it
// prints its own text); otherwise each such byte is shown as \xHH, so that
// the message stays in the user's language and names the bytes. On any other
// console the text is returned unchanged. File operations keep using the
// original bytes.
std::string ConsoleTextForMessages(const std::string& bytes);

}  // namespace zep
