#include "metrics/earlier_pages.h"

#include <json/json.h>

#include <algorithm>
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
std::uint32_t BinaryPageCount(const std::string& path) {
  constexpr std::size_t kHeader = 32;
  constexpr std::size_t kRecord = 44;
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes) || bytes.size() < kHeader) return 0;
  if (LittleEndianAt(bytes, 0) != kBinaryMetricsMagic) return 0;
  if (bytes.size() != kHeader + kRecord * static_cast<std::uint64_t>(LittleEndianAt(bytes, 8))) return 0;
  return LittleEndianAt(bytes, 20);
}

std::uint32_t JsonPageCount(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  const char* text = reinterpret_cast<const char*>(bytes.data());
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text, text + bytes.size(), &root, nullptr) || !root.isObject()) return 0;
  const Json::Value& count = root["texturePageCount"];
  return count.isUInt() ? count.asUInt() : 0;
}

}  // namespace

std::uint32_t EarlierPageCount(const std::string& basePath) {
  return std::max(BinaryPageCount(BinaryMetricsFileName(basePath)), JsonPageCount(JsonMetricsFileName(basePath)));
}

}  // namespace zep
