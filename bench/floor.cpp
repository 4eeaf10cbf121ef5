// The floor: the least work any baker of these pages must do. It reads the
// font, renders each character once, copies the coverage into an RGBA page
// with plain row packing in input order, and writes each full page with the
// same libpng call and settings the tool uses. Cells are padded as the tool
// pads them (ALIGNMENT), so both fill pages at the same rate. No metrics, no
// sorting, no messages. Its wall time and peak memory are what the tool is
// measured against.
//
// Usage: floor FONT SIZE PAGE_WIDTH PAGE_HEIGHT gray|mono ALIGNMENT CHARACTERS OUTPUT_PREFIX
// CHARACTERS is a UTF-8 file; a character seen before, or one the font lacks,
// is skipped.

#include <ft2build.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>
#include FT_FREETYPE_H

// Owning handles only; the floor shares none of the tool's logic.
#include "font/freetype_handles.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "floor: %s\n", what.c_str());
  std::exit(1);
}

std::vector<unsigned char> ReadBytes(const char* path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) Fail(std::string("cannot read ") + path);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(stream), {});
}

// Well-formed UTF-8 only: the benchmark writes the file itself.
std::vector<std::uint32_t> DecodeUtf8(const std::vector<unsigned char>& bytes) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = bytes[i];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < bytes.size(); ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    i += length;
    if (code >= 0x20) codes.push_back(code);
  }
  return codes;
}

class Pages {
 public:
  Pages(int width, int height, int alignment, std::string prefix)
      : width_(width),
        height_(height),
        alignment_(alignment),
        prefix_(std::move(prefix)),
        pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

  // Row packing: left to right, one pixel apart, a new row below the tallest
  // cell, a new page when the cell would reach the bottom edge.
  void Add(const FT_Bitmap& bitmap, bool mono) {
    const int w = Padded(static_cast<int>(bitmap.width));
    const int h = Padded(static_cast<int>(bitmap.rows));
    if (w >= width_ || h >= height_) Fail("glyph larger than a page");
    if (x_ + w >= width_) NewRow();
    if (y_ + h >= height_) NewPage();
    Copy(bitmap, mono);
    x_ += w + 1;
    if (h > rowHeight_) rowHeight_ = h;
  }

  void Finish() { Write(); }

 private:
  // The next multiple of the alignment strictly above the size.
  int Padded(int size) const { return alignment_ == 0 ? size : (size + alignment_) & ~(alignment_ - 1); }

  void NewRow() {
    x_ = 0;
    y_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }

  void NewPage() {
    Write();
    std::memset(pixels_.data(), 0, pixels_.size());
    ++page_;
    x_ = 0;
    y_ = 0;
    rowHeight_ = 0;
  }

  void Copy(const FT_Bitmap& bitmap, bool mono) {
    for (unsigned int r = 0; r < bitmap.rows; ++r) {
      const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
      unsigned char* target = pixels_.data() + ((static_cast<std::size_t>(y_) + r) * width_ + x_) * 4;
      for (unsigned int k = 0; k < bitmap.width; ++k, target += 4) {
        if (mono) {
          const unsigned char v = (source[k >> 3] & (0x80 >> (k & 7))) != 0 ? 255 : 0;
          target[0] = target[1] = target[2] = target[3] = v;
        } else {
          target[0] = target[1] = target[2] = 255;
          target[3] = source[k];
        }
      }
    }
  }

  void Write() {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%02d.png", page_);
    const std::string path = prefix_ + suffix;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) Fail("cannot write " + path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_stdio(&image, file.get(), 0, pixels_.data(), width_ * 4, nullptr) == 0) {
      Fail("cannot encode " + path);
    }
    png_image_free(&image);
  }

  int width_;
  int height_;
  int alignment_;
  std::string prefix_;
  std::vector<unsigned char> pixels_;
  int page_ = 0;
  int x_ = 0;
  int y_ = 0;
  int rowHeight_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) Fail("usage: floor FONT SIZE PAGE_WIDTH PAGE_HEIGHT gray|mono ALIGNMENT CHARACTERS OUTPUT_PREFIX");
  const std::vector<unsigned char> font = ReadBytes(argv[1]);
  const int size = std::atoi(argv[2]);
  const bool mono = std::strcmp(argv[5], "mono") == 0;
  const FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;

  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) Fail("FreeType");
  const zep::FreeTypeLibrary library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Memory_Face(rawLibrary, font.data(), static_cast<FT_Long>(font.size()), 0, &rawFace) != 0) {
    Fail("cannot open the font");
  }
  const zep::FreeTypeFace face(rawFace);
  if (FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(size)) != 0) Fail("cannot size the font");

  Pages pages(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[6]), argv[8]);
  std::unordered_set<std::uint32_t> seen;
  for (const std::uint32_t code : DecodeUtf8(ReadBytes(argv[7]))) {
    if (!seen.insert(code).second || FT_Get_Char_Index(rawFace, code) == 0) continue;
    if (FT_Load_Char(rawFace, code, FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(rawFace->glyph, mode) != 0) continue;
    pages.Add(rawFace->glyph->bitmap, mono);
  }
  pages.Finish();
  return 0;
}
