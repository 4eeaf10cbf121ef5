#include <algorithm>
#include <cerrno>

#include "app/create_failure.h"
#include "app/output_writers.h"
#include "messages/message_catalogue.h"
#include "messages/shift_jis.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
#include "preview/preview_layout.h"
#include "text/unicode_reader.h"
#include "texture/png_reader.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

std::uint32_t NotBelowZero(std::int32_t value) { return static_cast<std::uint32_t>(std::max(value, 0)); }

PreviewMetrics MetricsOf(const FontFace& face, const ConvertSettings& settings) {
  const LineMetrics lines = face.Lines();
  // The preview text is read as the character files are.
  const CodeDecoder withoutMark = settings.textEncoding == TextFileEncoding::ShiftJis ? NextShiftJisCodePoint : nullptr;
  const RgbValue& background = settings.previewBackground;
  return {NotBelowZero(lines.ascender),
          NotBelowZero(lines.height),
          NotBelowZero(settings.fontSize),
          withoutMark,
          {static_cast<std::uint8_t>(background.red), static_cast<std::uint8_t>(background.green),
           static_cast<std::uint8_t>(background.blue)}};
}

// The messages for a preview that could not be drawn; true when there is
// nothing to report.
bool ReportPreview(const PreviewResult& preview, const std::string& textPath, const std::string& previewPath) {
  const PreviewStatus& status = preview.status;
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
    case PreviewOutcome::TooMuchDrawing:
      PrintError(MessageId::PreviewTooMuchDrawing,
                 {FormatArgument::String(textPath), FormatArgument::Unsigned(preview.canvasWidth),
                  FormatArgument::Unsigned(preview.canvasHeight), FormatArgument::Unsigned(kMaxPreviewLayers)});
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
bool WritePreviewOutput(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  const std::string& textPath = settings.previewText;
  std::vector<std::uint8_t> text;
  if (!platform::ReadWholeFile(textPath, text)) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(textPath)});
    return false;
  }
  const std::string& base = settings.outputBasePath;
  const CharacterTable& characters = run.bake.characters;
  // The bake's kerning when an output read it; otherwise only the pairs the
  // text holds, which cost far less to measure.
  const std::vector<KerningPair> kerning =
      run.bake.kerning ? *run.bake.kerning : run.kerningOf(AdjacentPairs(text, characters));
  platform::OutputSet& outputs = run.outputs;
  PreviewResult preview = DrawPreview(
      text, characters, kerning, MetricsOf(run.face, settings),
      [&outputs, &run](std::uint32_t page, RgbaImage& image) {
        return ReadPngFile(outputs.PendingPathOf(PagePath(run.request, page)), image);
      },
      run.bake.glyphStyle);
  for (const std::uint32_t code : preview.missingCharacters) {
    PrintWarning(MessageId::PreviewCharacterMissing,
                 {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
  }
  const std::string previewPath = PreviewFileName(base);
  if (!ReportPreview(preview, textPath, previewPath)) return false;
  if (preview.status.outcome == PreviewOutcome::EmptyText) return true;
  if (WritePreviewFile(outputs, std::move(preview.image), previewPath)) return true;
  PrintError(MessageId::CreateFailed, {FormatArgument::String(previewPath)});
  PrintCreateProblem(previewPath, outputs.Failure().error);
  return false;
}

}  // namespace zep
