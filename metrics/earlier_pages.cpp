#include "metrics/earlier_pages.h"

#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "metrics/binary_metrics.h"
#include "metrics/json_metrics.h"
#include "platform/file_reading.h"

namespace zep {
namespace {

std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The header's page count, where the file is whole: its magic, and as many
// records as it says.
// Reads `path` whole into `bytes`; true with nothing read when there is no
// such file, false when there is one that cannot be read.
bool ReadIfThere(const std::string& path, std::vector<std::uint8_t>& bytes) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (platform::ReadWholeFile(path, bytes)) return true;
  const int problem = platform::ReadProblem(path);
  errno = problem != 0 ? problem : EIO;
  return false;
}

std::uint32_t BinaryPageCount(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kHeader = 32;
  constexpr std::size_t kRecord = 44;
  if (bytes.size() < kHeader || LittleEndianAt(bytes, 0) != kBinaryMetricsMagic) return 0;
  if (bytes.size() != kHeader + kRecord * static_cast<std::uint64_t>(LittleEndianAt(bytes, 8))) return 0;
  return LittleEndianAt(bytes, 20);
}

std::uint32_t JsonPageCount(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  const char* text = reinterpret_cast<const char*>(bytes.data());
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text, text + bytes.size(), &root, nullptr) || !root.isObject()) return 0;
  const Json::Value& count = root["texturePageCount"];
  return count.isUInt() ? count.asUInt() : 0;
}

}  // namespace

bool EarlierPageCount(const std::string& basePath, std::uint32_t& count) {
  std::vector<std::uint8_t> binary;
  std::vector<std::uint8_t> json;
  if (!ReadIfThere(BinaryMetricsFileName(basePath), binary) || !ReadIfThere(JsonMetricsFileName(basePath), json)) {
    return false;
  }
  count = std::max(BinaryPageCount(binary), JsonPageCount(json));
  return true;
}

}  // namespace zep
