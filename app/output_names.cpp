/*
 * Decides which file names in the output folder belong to a bake of a given base path. Both public
 * functions rest on IsPageName, which takes a name for a page only when the number read from it
 * produces the same name again. EarlierPagesBeyond narrows the folder listing twice, by page
 * number and then by the count the earlier metrics state.
 */
#include "app/output_names.h"

#include <charconv>
#include <cstdint>
#include <map>

#include "app/output_table.h"
#include "metrics/atlas_json.h"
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
  // At least one character must stand between the prefix and the four-character ending: with the
  // prefix "font_" a name needs 10 characters or more.
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* end = name.data() + name.size() - 4;
  const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, page);
  return error == std::errc() && stop == end && NameOf(PageFileName(basePath, page)) == name;
}

}  // namespace

bool ABakeWritesName(const std::string& basePath, const std::string& name) {
  for (const std::string& path : {JsonMetricsFileName(basePath), BinaryMetricsFileName(basePath),
                                  BMFontFileName(basePath), BMFontJsonFileName(basePath), AtlasJsonFileName(basePath),
                                  PreviewFileName(basePath), RecordFileName(basePath)}) {
    if (NameOf(path) == name) return true;
  }
  std::uint32_t page = 0;
  return IsPageName(basePath, name, page);
}

bool EarlierPagesBeyond(const std::string& basePath, std::uint32_t pageCount, std::vector<std::string>& pages) {
  // Cleared before anything can fail, so a false return leaves no paths from a previous call.
  pages.clear();
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  std::vector<std::string> names;
  if (!platform::ListDirectory(parts.directory, names)) return false;
  // Keyed by page number, so the paths come out in numeric order, 9 before 10, however the folder
  // lists them.
  std::map<std::uint32_t, std::string> beyond;
  for (const std::string& name : names) {
    std::uint32_t page = 0;
    if (IsPageName(basePath, name, page) && page >= pageCount) beyond[page] = parts.directory + name;
  }
  if (beyond.empty()) return true;  // nothing to ask the metrics about
  std::uint32_t earlier = 0;
  if (!EarlierPageCount(basePath, earlier)) return false;
  for (const auto& [page, path] : beyond) {
    // With pageCount 3, an earlier count of 5 and files numbered 3, 4 and 7, pages 3 and 4 are
    // returned and 7 is left alone.
    if (page < earlier) pages.push_back(path);
  }
  return true;
}

}  // namespace zep
