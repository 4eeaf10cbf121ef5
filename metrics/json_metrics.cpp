#include "metrics/json_metrics.h"

#include <json/json.h>

#include <exception>

#include "platform/output_file.h"

namespace zep {
namespace {

Json::Value CharacterObject(std::uint32_t code, const CharacterInfo& info) {
  Json::Value object;
  object["code"] = Json::UInt(code);
  object["width"] = Json::UInt(info.width);
  object["height"] = Json::UInt(info.height);
  object["advance"] = Json::UInt(info.advance);
  object["bearingX"] = Json::Int(info.bearingX);
  object["bearingY"] = Json::Int(info.bearingY);
  object["useCount"] = Json::UInt(info.useCount);
  object["textureX"] = Json::UInt(info.textureX);
  object["textureY"] = Json::UInt(info.textureY);
  object["textureWidth"] = Json::UInt(info.textureWidth);
  object["textureHeight"] = Json::UInt(info.textureHeight);
  object["texturePage"] = Json::UInt(info.texturePage);
  return object;
}

// Sizes are written as unsigned numbers, as the readers of the file expect.
Json::Value FontObject(const FontSummary& font) {
  Json::Value object;
  object["familyName"] = font.familyName;
  object["styleName"] = font.styleName;
  object["size"] = Json::UInt(static_cast<std::uint32_t>(font.fontSize));
  object["maxHeight"] = Json::UInt(font.maxHeight);
  object["texturePageCount"] = Json::UInt(font.texturePageCount);
  object["alignmentSize"] = Json::UInt(static_cast<std::uint32_t>(font.alignmentSize));
  return object;
}

}  // namespace

std::string JsonMetricsFileName(const std::string& basePath) { return basePath + "_metrics.json"; }

std::string FormatJsonMetrics(const CharacterTable& characters, const FontSummary& font) {
  Json::Value root;
  Json::Value& metrics = root["fontMetrics"];
  Json::ArrayIndex index = 0;
  for (const auto& [code, info] : characters) metrics["characterInfo"][index++] = CharacterObject(code, info);
  metrics["fontInfo"] = FontObject(font);
  // The default settings give the fixed layout: tabs, sorted keys, \u escapes.
  const Json::StreamWriterBuilder builder;
  return Json::writeString(builder, root);
}

bool WriteJsonMetricsFile(const std::string& path, const CharacterTable& characters, const FontSummary& font) {
  std::string document;
  try {
    document = FormatJsonMetrics(characters, font);
  } catch (const std::exception&) {
    return false;  // out of memory, or jsoncpp refused a value
  }
  return platform::WriteWholeFile(path, document);
}

}  // namespace zep
