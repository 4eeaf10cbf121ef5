/*
 * Describes a finished bake as a BMFont descriptor, and can test beforehand whether the configured
 * form is able to hold it. The check and the write each build their description through InfoOf
 * from the same run, so both work from the same values. Both also read the bake's kerning, which
 * must be filled in by then.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/output_writers.h"
#include "glyphs/glyph_mode_facts.h"
#include "messages/message_catalogue.h"
#include "metrics/bmfont_writer.h"
#include "platform/file_reading.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

// The descriptor lies beside its pages, so it names them without the
// directories the base path may hold.
std::vector<std::string> PageFileNames(const std::string& basePath, std::uint32_t pageCount) {
  // With the base path "out/menu" the stem is "menu", and the page names are built from that.
  const std::string stem = platform::SplitAtLastSlash(basePath).name;
  std::vector<std::string> names;
  for (std::uint32_t page = 0; page < pageCount; ++page) names.push_back(PageFileName(stem, page));
  return names;
}

// A font whose size metrics go below zero gets 0 rather than a wrapped value.
std::uint32_t NotBelowZero(std::int32_t value) { return static_cast<std::uint32_t>(std::max(value, 0)); }

// The cell's spacing, the outline's width and what each channel holds, as
// the glyph style's mode lays the pages out.
void SetCellAndChannels(const ConvertSettings& settings, const GlyphModeFacts& facts, BMFontInfo& info) {
  info.spacing[0] = NotBelowZero(settings.spacingX);
  info.spacing[1] = NotBelowZero(settings.spacingY);
  // Reads info.style, so the caller must set the style before calling this function.
  info.outline = NotBelowZero(OutlinePixels(info.style.effects));
  info.alphaChannel = BMFontChannelValue(facts.channels.alpha);
  info.redChannel = BMFontChannelValue(facts.channels.red);
  info.greenChannel = BMFontChannelValue(facts.channels.green);
  info.blueChannel = BMFontChannelValue(facts.channels.blue);
  info.textGlyphChannels = facts.glyphChannels;
  info.colourGlyphChannels = facts.colourGlyphChannels;
}

// The form holds one page size: the first page's, which the others share
// but for a shorter last page.
BMFontInfo InfoOf(const ConvertSettings& settings, const FontFace& face, const Bake& bake) {
  const std::vector<PageExtent>& pageSizes = bake.pageSizes;
  // Found before the mode's facts, because FactsOf needs to know whether the bake has colour
  // pages.
  const std::vector<std::uint32_t> colourPages = ColourPagesOf(bake.characters);
  const GlyphModeFacts facts = FactsOf(bake.glyphStyle, !colourPages.empty());
  const LineMetrics lines = face.Lines();
  BMFontInfo info;
  info.faceName = face.FamilyName();
  info.fontSize = settings.fontSize;
  info.bold = face.IsBold();
  info.italic = face.IsItalic();
  info.style = bake.glyphStyle;
  info.smooth = facts.smooth;
  info.lineHeight = NotBelowZero(lines.height);
  // In BMFont the base is the distance from the top of a line to its baseline, which the ascender
  // supplies.
  info.base = NotBelowZero(lines.ascender);
  // A bake without pages has no front element to read, so the configured page size stands in, with
  // a negative side becoming 0.
  info.pageWidth = pageSizes.empty() ? NotBelowZero(settings.palletWidth) : pageSizes.front().width;
  info.pageHeight = pageSizes.empty() ? NotBelowZero(settings.palletHeight) : pageSizes.front().height;
  info.pageFiles = PageFileNames(settings.outputBasePath, bake.PageCount());
  SetCellAndChannels(settings, facts, info);
  info.colourPages = colourPages;
  return info;
}

// The info must be the one the problem was found in, since problem.page is used as an index into
// its pageFiles.
void ReportProblem(const BMFontProblem& problem, BMFontFormat form, const BMFontInfo& info) {
  using A = FormatArgument;
  switch (problem.limit) {
    // Prints nothing, so the caller can pass on a check's result without testing it first.
    case BMFontLimit::None:
      return;
    case BMFontLimit::PageCount:
      // The limit comes first here and the offending value second; the range message at the end
      // takes the value first.
      PrintError(MessageId::BMFontTooManyPages, {A::Signed(problem.highest), A::Signed(problem.value)});
      return;
    // The first page's name is printed beside the offending one so that their lengths can be
    // compared.
    case BMFontLimit::PageNameLength:
      PrintError(MessageId::BMFontPageNameLengths,
                 {A::String(info.pageFiles[problem.page]), A::String(info.pageFiles.front())});
      return;
    case BMFontLimit::PageNameCharacter:
    case BMFontLimit::PageNameEncoding:
      PrintError(MessageId::BMFontPageNameUnfit,
                 {A::String(BMFontFormatName(form)), A::String(info.pageFiles[problem.page])});
      return;
    // The remaining limits share one message, with BMFontFieldName supplying the field's name. A
    // limit newly added to the enum lands here too unless it gets its own case.
    default:
      PrintError(MessageId::BMFontValueOutOfRange, {A::String(BMFontFieldName(problem)), A::Signed(problem.value),
                                                    A::Signed(problem.lowest), A::Signed(problem.highest)});
  }
}

}  // namespace

bool WriteBMFontOutput(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  const BMFontInfo info = InfoOf(settings, run.face, run.bake);
  const BMFontFormat form = settings.bmfontFormat;
  // The failure report runs when the write returns false, and its result is then returned. Calling
  // value() on kerning that was never read throws, so the bake must have been made with an output
  // that holds kerning.
  return WriteBMFontFile(run.outputs, BMFontFileName(settings.outputBasePath, form), form, run.bake.characters,
                         run.bake.kerning.value(), info) ||
         ReportOutputFailure(run.outputs.Failure());
}

// Uses the bake's records, page sizes and kerning but no drawn pixels, so it can run before any
// page is drawn. It writes no file; a problem is printed and gives false.
bool BMFontHoldsBake(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  const BMFontInfo info = InfoOf(settings, run.face, run.bake);
  const BMFontFormat form = settings.bmfontFormat;
  const BMFontProblem problem = CheckBMFont(form, run.bake.characters, run.bake.kerning.value(), info);
  ReportProblem(problem, form, info);
  return problem.limit == BMFontLimit::None;
}

}  // namespace zep
