#include "metrics/binary_metrics.h"

#include <algorithm>
#include <exception>

#include "platform/output_file.h"

namespace zep {
namespace {

// Little-endian whatever the machine's byte order; signed values are stored
// as their two's complement bits.
void AppendField(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendHeader(std::string& bytes, std::uint32_t count, const FontSummary& font) {
  AppendField(bytes, kBinaryMetricsMagic);
  AppendField(bytes, 0);
  AppendField(bytes, count);
  AppendField(bytes, static_cast<std::uint32_t>(font.fontSize));
  AppendField(bytes, font.maxHeight);
  AppendField(bytes, font.texturePageCount);
  AppendField(bytes, static_cast<std::uint32_t>(font.alignmentSize));
  AppendField(bytes, 0);
}

void AppendRecord(std::string& bytes, const CharacterInfo& info) {
  AppendField(bytes, info.code);
  AppendField(bytes, info.width);
  AppendField(bytes, info.height);
  AppendField(bytes, info.advance);
  AppendField(bytes, static_cast<std::uint32_t>(info.bearingX));
  AppendField(bytes, static_cast<std::uint32_t>(info.bearingY));
  AppendField(bytes, info.textureX);
  AppendField(bytes, info.textureY);
  AppendField(bytes, info.textureWidth);
  AppendField(bytes, info.textureHeight);
  AppendField(bytes, info.texturePage);
}

}  // namespace

std::string BinaryMetricsFileName(const std::string& basePath) { return basePath + "_metrics.bin"; }

void SortByCode(std::vector<CharacterInfo>& characters) {
  std::sort(characters.begin(), characters.end(),
            [](const CharacterInfo& a, const CharacterInfo& b) { return a.code < b.code; });
}

std::string EncodeBinaryMetrics(const std::vector<CharacterInfo>& characters, const FontSummary& font) {
  std::string bytes;
  bytes.reserve(kBinaryMetricsHeaderSize + kBinaryMetricsRecordSize * characters.size());
  AppendHeader(bytes, static_cast<std::uint32_t>(characters.size()), font);
  for (const CharacterInfo& info : characters) AppendRecord(bytes, info);
  return bytes;
}

bool WriteBinaryMetricsFile(const std::string& path, std::vector<CharacterInfo>& characters, const FontSummary& font) {
  SortByCode(characters);
  std::string bytes;
  try {
    bytes = EncodeBinaryMetrics(characters, font);
  } catch (const std::exception&) {
    return false;  // out of memory
  }
  return platform::WriteWholeFile(path, bytes);
}

}  // namespace zep
