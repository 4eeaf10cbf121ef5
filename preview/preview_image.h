#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glyphs/character_info.h"
#include "glyphs/glyph_style.h"
#include "platform/output_set.h"
#include "preview/preview_layout.h"
#include "texture/png_reader.h"

namespace zep {

// Decodes page `page` of the bake into `image`; false when it cannot.
using LoadPage = std::function<bool(std::uint32_t page, RgbaImage& image)>;

// An opaque image of 8-bit red, green and blue per pixel, rows from the top,
// no padding.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

struct PreviewResult {
  PreviewStatus status;
  // Characters the bake lacks, each once, in order of first occurrence;
  // complete when the text was laid out (Drawn, PageUnreadable, GlyphOutsidePage).
  std::vector<std::uint32_t> missingCharacters;
  RgbImage image;  // the preview, when Drawn
  // The canvas, when the text was laid out.
  std::uint32_t canvasWidth = 0;
  std::uint32_t canvasHeight = 0;
};

// Draws the preview of a text file's content (as LayOutPreview lays it out)
// from the bake alone: its character records, kerning pairs and pages. Each
// glyph is the page's pixels over the bitmap's rectangle (pages holding the
// glyph in red and its outline in alpha show the glyph in white over the
// outline in its colour, as an engine colours the two at run time), composited over the canvas in text order (straight
// alpha, rounded to nearest) on the opaque background of `metrics` (24, 24, 32 unless set); whatever falls outside the
// canvas is clipped. A distance field's pages are drawn as an engine draws them at the baked size, and below that a
// copy of the text 4 times larger, cut to the preview's limits. Each page a drawn glyph needs is decoded once, and only
// one page is held at a time. Prints nothing: the status says what went wrong (running out of memory throws
// std::bad_alloc, as everywhere).
PreviewResult DrawPreview(const std::vector<std::uint8_t>& textFile, const CharacterTable& characters,
                          const std::vector<KerningPair>& kerning, const PreviewMetrics& metrics,
                          const LoadPage& loadPage, const GlyphStyle& style = {});

// The preview file of `basePath`: the base path followed by "_preview.png".
std::string PreviewFileName(const std::string& basePath);

// Writes `image` as an 8-bit RGB PNG, replacing an earlier file only once it
// is completely written. False when the image is empty or the write fails;
// prints nothing.
bool WritePreviewFile(platform::OutputSet& outputs, RgbImage image, const std::string& path);

}  // namespace zep
