#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "texture/page_layout.h"

namespace zep {

// What a run made, for the closing line a terminal shows after "Succeeded.".
struct RunSummary {
  std::size_t characters = 0;
  std::vector<PageExtent> pages;  // one per page, in page order
  std::string folder;             // where the files went, as the configuration names it
  double seconds = 0;
};

// The folder of an output base path: its directory part, "." when it has none.
std::string OutputFolderOf(const std::string& outputBasePath);

// The closing line, in the message language, without its line feed: the
// characters, the pages by size (each size once, in the order the pages first
// have it), the folder and the time.
std::string RunSummaryText(const RunSummary& summary);

}  // namespace zep
