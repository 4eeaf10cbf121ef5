#include "texture/png_reader.h"

#include <png.h>

#include <cstring>
#include <new>

#include "platform/file_reading.h"

namespace zep {
namespace {

// The same bound as for the pages the tool draws.
constexpr std::uint64_t kMaxImageBytes = 0x100000000ull;  // exclusive

// Releases libpng's read state on every path out; harmless once libpng has
// released it itself.
class PngReadState {
 public:
  PngReadState() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngReadState() { png_image_free(&image_); }
  PngReadState(const PngReadState&) = delete;
  PngReadState& operator=(const PngReadState&) = delete;

  png_image* Get() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

bool ReadPngFile(const std::string& path, RgbaImage& image) {
  // Opened like every other file the tool reads, so a FIFO cannot block it.
  platform::FileHandle file;
  if (!platform::OpenFile(file, path, "rb")) return false;
  PngReadState state;
  png_image* description = state.Get();
  if (png_image_begin_read_from_stdio(description, file.get()) == 0) return false;
  const std::uint64_t byteCount = std::uint64_t{description->width} * description->height * 4;
  if (byteCount == 0 || byteCount >= kMaxImageBytes) return false;
  description->format = PNG_FORMAT_RGBA;
  RgbaImage decoded;
  decoded.width = description->width;
  decoded.height = description->height;
  try {
    decoded.pixels.assign(byteCount, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (png_image_finish_read(description, nullptr, decoded.pixels.data(), 0, nullptr) == 0) return false;
  image = std::move(decoded);
  return true;
}

}  // namespace zep
