#include "app/output_names.h"

#include <charconv>
#include <cstdint>

#include "app/output_table.h"
#include "metrics/binary_metrics.h"
#include "metrics/bmfont_json.h"
#include "metrics/bmfont_writer.h"
#include "metrics/earlier_pages.h"
#include "metrics/json_metrics.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

std::string NameOf(const std::string& path) { return platform::SplitAtLastSlash(path).name; }

// The exact name a bake gives a page (no sign, no extra zeros), and its number.
bool IsPageName(const std::string& basePath, const std::string& name, std::uint32_t& page) {
  const std::string prefix = NameOf(basePath) + "_";
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* end = name.data() + name.size() - 4;
  const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, page);
  return error == std::errc() && stop == end && NameOf(PageFileName(basePath, page)) == name;
}

}  // namespace

bool ABakeWritesName(const std::string& basePath, const std::string& name) {
  for (const std::string& path :
       {JsonMetricsFileName(basePath), BinaryMetricsFileName(basePath), BMFontFileName(basePath),
        BMFontJsonFileName(basePath), PreviewFileName(basePath), RecordFileName(basePath)}) {
    if (NameOf(path) == name) return true;
  }
  std::uint32_t page = 0;
  return IsPageName(basePath, name, page);
}

std::vector<std::string> EarlierPagesBeyond(const std::string& basePath, std::uint32_t pageCount) {
  std::vector<std::string> pages = PageFilesFrom(basePath, pageCount);
  if (pages.empty()) return pages;  // nothing to ask the metrics about
  const std::uint32_t earlier = EarlierPageCount(basePath);
  std::vector<std::string> written;
  for (const std::string& path : pages) {
    std::uint32_t page = 0;
    if (IsPageName(basePath, NameOf(path), page) && page < earlier) written.push_back(path);
  }
  return written;
}

}  // namespace zep
