#include <algorithm>

#include "app/font_converter.h"
#include "messages/message_catalogue.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
#include "text/unicode_reader.h"
#include "texture/png_reader.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

std::uint32_t NotBelowZero(std::int32_t value) { return static_cast<std::uint32_t>(std::max(value, 0)); }

PreviewMetrics MetricsOf(const FontFace& face, const ConvertSettings& settings) {
  const LineMetrics lines = face.Lines();
  return {NotBelowZero(lines.ascender), NotBelowZero(lines.height), NotBelowZero(settings.fontSize)};
}

// The messages for a preview that could not be drawn; true when there is
// nothing to report.
bool ReportPreview(const PreviewStatus& status, const std::string& textPath, const std::string& previewPath) {
  switch (status.outcome) {
    case PreviewOutcome::Drawn:
    case PreviewOutcome::EmptyText:
      return true;
    case PreviewOutcome::InvalidCode:
    case PreviewOutcome::NulCharacter:
      PrintError(MessageId::PreviewNotText, {FormatArgument::String(textPath), FormatArgument::Unsigned(status.line),
                                             FormatArgument::Unsigned(status.byteOffset + 1)});
      return false;
    case PreviewOutcome::CanvasTooLarge:
      PrintError(MessageId::PreviewTooLarge,
                 {FormatArgument::String(textPath), FormatArgument::Unsigned(status.line),
                  FormatArgument::Unsigned(kMaxPreviewSide), FormatArgument::Unsigned(kMaxPreviewPixels)});
      return false;
    case PreviewOutcome::PageUnreadable:
    case PreviewOutcome::GlyphOutsidePage:
      break;
  }
  // The pages just written do not read back as the metrics say.
  PrintError(MessageId::CreateFailed, {FormatArgument::String(previewPath)});
  return false;
}

}  // namespace

// The preview of the text file PreviewText names, drawn from the pages as
// they were just written (not yet in place) and the character records the
// metrics files hold.
bool FontConverter::WritePreview() {
  const std::string& textPath = settings_.previewText;
  if (textPath.empty()) return true;
  std::vector<std::uint8_t> text;
  if (!platform::ReadWholeFile(textPath, text)) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(textPath)});
    return false;
  }
  filesRead_.push_back(textPath);
  const std::string& base = settings_.outputBasePath;
  PreviewResult preview = DrawPreview(
      text, characterTable_, Kerning(), MetricsOf(face_, settings_),
      [this, &base](std::uint32_t page, RgbaImage& image) {
        return ReadPngFile(outputs_.PendingPathOf(PageFileName(base, page)), image);
      },
      GlyphStyleOf(settings_));
  for (const std::uint32_t code : preview.missingCharacters) {
    PrintWarning(MessageId::PreviewCharacterMissing,
                 {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
  }
  const std::string previewPath = PreviewFileName(base);
  if (!ReportPreview(preview.status, textPath, previewPath)) return false;
  if (preview.status.outcome == PreviewOutcome::EmptyText) return true;
  if (WritePreviewFile(outputs_, std::move(preview.image), previewPath)) return true;
  PrintError(MessageId::CreateFailed, {FormatArgument::String(previewPath)});
  return false;
}

}  // namespace zep
