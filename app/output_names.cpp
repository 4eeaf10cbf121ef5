#include "app/output_names.h"

#include <charconv>
#include <cstdint>

#include "app/output_table.h"
#include "metrics/binary_metrics.h"
#include "metrics/bmfont_json.h"
#include "metrics/bmfont_writer.h"
#include "metrics/json_metrics.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

std::string NameOf(const std::string& path) { return platform::SplitAtLastSlash(path).name; }

// The exact name a bake gives a page: no sign, no extra zeros.
bool IsPageName(const std::string& basePath, const std::string& name) {
  const std::string prefix = NameOf(basePath) + "_";
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* end = name.data() + name.size() - 4;
  std::uint32_t page = 0;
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
  return IsPageName(basePath, name);
}

}  // namespace zep
