#pragma once

namespace zep {

// The commented configuration file that "init" writes: UTF-8, LF line ends.
const char* ConfigTemplateText(bool japanese);

}  // namespace zep
