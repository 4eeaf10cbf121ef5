#pragma once

#include "platform/locale.h"

namespace zep {

// The commented configuration file that "init" writes, in the user's
// language: UTF-8, LF line ends.
const char* ConfigTemplateText(platform::Language language);

}  // namespace zep
