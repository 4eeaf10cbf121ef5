#include "texture/png_bands.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "platform/parallel.h"
#include "texture/png_container.h"

namespace zep {
namespace {

// Deflate's window: the filtered bytes before a band that prime its compression.
constexpr std::size_t kWindowBytes = 32768;
constexpr std::uint64_t kLeastBandedPixels = 1024 * 1024;

struct Compression {
  int level;
  int strategy;
};

// How a page is filtered and deflated, and in what bands.
struct Encoding {
  RowFilter filter;
  Compression compression;
  std::uint64_t bandBytes;
};

// libpng's choices: with its fast flag no filters and level 3, otherwise
// adaptive filters, level 6 and the strategy for filtered data.
Encoding LibpngEncoding(bool fast, std::uint64_t bandBytes) {
  return fast ? Encoding{RowFilter::None, {3, Z_DEFAULT_STRATEGY}, bandBytes}
              : Encoding{RowFilter::Adaptive, {6, Z_FILTERED}, bandBytes};
}

std::uint64_t RowBytesOf(const TextureImage& image) {
  return std::uint64_t{ChannelsOf(image.format)} * static_cast<std::uint64_t>(image.width);
}

bool IsWritable(const TextureImage& image) {
  const std::uint64_t rowBytes = RowBytesOf(image);
  if (!image.allocated || rowBytes == 0 || image.height <= 0) return false;
  return rowBytes <= 0x7FFFFFFF && rowBytes * static_cast<std::uint64_t>(image.height) <= image.pixels.size();
}

std::uint8_t Paeth(int left, int above, int aboveLeft) {
  const int estimate = left + above - aboveLeft;
  const int toLeft = std::abs(estimate - left);
  const int toAbove = std::abs(estimate - above);
  const int toAboveLeft = std::abs(estimate - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

void PaethRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bpp, std::size_t size,
              std::uint8_t* out) {
  for (std::size_t i = 0; i < size; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int aboveLeft = i >= bpp ? above[i - bpp] : 0;
    out[i] = static_cast<std::uint8_t>(row[i] - Paeth(left, above[i], aboveLeft));
  }
}

// The bytes of a filtered row read as signed, summed by magnitude: libpng's measure.
std::uint64_t MagnitudeOf(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t sum = 0;
  for (const std::uint8_t value : bytes) sum += value < 128 ? value : 256u - value;
  return sum;
}

// The four filters of a row on top of `above`, in PNG's order after none.
struct FilterCandidates {
  std::array<std::vector<std::uint8_t>, 5> rows;  // none, sub, up, average, Paeth

  void Make(const std::uint8_t* row, const std::uint8_t* above, std::size_t bpp, std::size_t size) {
    for (std::vector<std::uint8_t>& candidate : rows) candidate.resize(size);
    std::copy(row, row + size, rows[0].begin());
    for (std::size_t i = 0; i < size; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0;
      const int aboveLeft = i >= bpp ? above[i - bpp] : 0;
      rows[1][i] = static_cast<std::uint8_t>(row[i] - left);
      rows[2][i] = static_cast<std::uint8_t>(row[i] - above[i]);
      rows[3][i] = static_cast<std::uint8_t>(row[i] - ((left + above[i]) >> 1));
      rows[4][i] = static_cast<std::uint8_t>(row[i] - Paeth(left, above[i], aboveLeft));
    }
  }

  // The filter of least magnitude; the earlier on a tie.
  std::size_t Best() const {
    std::size_t best = 0;
    std::uint64_t least = MagnitudeOf(rows[0]);
    for (std::size_t filter = 1; filter < rows.size(); ++filter) {
      const std::uint64_t magnitude = MagnitudeOf(rows[filter]);
      if (magnitude < least) {
        least = magnitude;
        best = filter;
      }
    }
    return best;
  }
};

// One band compressed: its raw deflate blocks, and the checksum and length
// of the filtered bytes they hold.
struct CompressedBand {
  std::vector<std::uint8_t> blocks;
  uLong adler = 0;
  std::uint64_t length = 0;
};

// Owns a deflate stream from a successful init.
class Deflater {
 public:
  explicit Deflater(Compression compression) {
    ok_ = deflateInit2(&stream_, compression.level, Z_DEFLATED, -15, 8, compression.strategy) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool Prime(const std::uint8_t* window, std::size_t size) {
    return ok_ && (size == 0 || deflateSetDictionary(&stream_, window, static_cast<uInt>(size)) == Z_OK);
  }

  // Compresses all of `input`, ending the stream (the last band) or flushing
  // to a byte boundary (any other).
  bool Compress(const std::uint8_t* input, std::size_t size, bool last, std::vector<std::uint8_t>& output) {
    if (!ok_) return false;
    stream_.next_in = const_cast<Bytef*>(input);
    stream_.avail_in = static_cast<uInt>(size);
    output.resize(deflateBound(&stream_, static_cast<uLong>(size)) + 16);
    std::size_t used = 0;
    for (;;) {
      stream_.next_out = output.data() + used;
      stream_.avail_out = static_cast<uInt>(output.size() - used);
      const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
      used = output.size() - stream_.avail_out;
      if (result == Z_STREAM_END || (!last && result == Z_OK && stream_.avail_out > 0)) break;
      if (result != Z_OK && result != Z_BUF_ERROR) return false;
      output.resize(output.size() * 2);
    }
    output.resize(used);
    return true;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

std::uint32_t RowsPerBand(const TextureImage& image, std::uint64_t bandBytes) {
  const std::uint64_t rows = std::max<std::uint64_t>(1, bandBytes / (RowBytesOf(image) + 1));
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(image.height)));
}

std::uint32_t BandCount(const TextureImage& image, std::uint64_t bandBytes) {
  const std::uint32_t rows = RowsPerBand(image, bandBytes);
  return (static_cast<std::uint32_t>(image.height) + rows - 1) / rows;
}

// Filters band `band` with the rows before it that fill the window, and
// compresses it primed with that window.
bool CompressBand(const TextureImage& image, const Encoding& encoding, std::uint32_t band, CompressedBand& out) {
  const std::uint32_t rowsPerBand = RowsPerBand(image, encoding.bandBytes);
  const std::uint64_t filteredRow = RowBytesOf(image) + 1;
  const std::uint32_t first = band * rowsPerBand;
  const std::uint32_t count = std::min(rowsPerBand, static_cast<std::uint32_t>(image.height) - first);
  const auto windowRows =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(first, (kWindowBytes + filteredRow - 1) / filteredRow));
  const std::vector<std::uint8_t> filtered = FilterRows(image, encoding.filter, first - windowRows, windowRows + count);
  const std::uint8_t* input = filtered.data() + windowRows * filteredRow;
  const std::size_t windowBytes = std::min<std::size_t>(kWindowBytes, windowRows * filteredRow);
  const bool last = first + count == static_cast<std::uint32_t>(image.height);
  out.length = count * filteredRow;
  out.adler = adler32(adler32(0L, Z_NULL, 0), input, static_cast<uInt>(out.length));
  Deflater deflater(encoding.compression);
  return deflater.Prime(input - windowBytes, windowBytes) &&
         deflater.Compress(input, static_cast<std::size_t>(out.length), last, out.blocks);
}

// The zlib header of deflate at `level` with a 32 KiB window, no dictionary.
std::array<std::uint8_t, 2> ZlibHeader(int level) {
  const unsigned method = 0x78;
  const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned flags = levelFlags << 6;
  flags += 31 - (method * 256 + flags) % 31;
  return {static_cast<std::uint8_t>(method), static_cast<std::uint8_t>(flags)};
}

bool EncodeInBands(const TextureImage& image, const Encoding& encoding, unsigned threads, std::FILE* stream) {
  PngContainer png(stream);
  const std::array<std::uint8_t, 2> header = ZlibHeader(encoding.compression.level);
  if (!png.WriteHeader(static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                       image.format) ||
      !png.AppendImageData(header.data(), header.size())) {
    return false;
  }
  std::vector<CompressedBand> bands(BandCount(image, encoding.bandBytes));
  uLong adler = adler32(0L, Z_NULL, 0);
  bool written = true;
  auto compress = [&](std::size_t band, unsigned) {
    return CompressBand(image, encoding, static_cast<std::uint32_t>(band), bands[band]);
  };
  // Bands leave in order as they are done, so only those waiting are held.
  auto take = [&](std::size_t band) {
    CompressedBand& done = bands[band];
    written = written && png.AppendImageData(done.blocks.data(), done.blocks.size());
    adler = adler32_combine(adler, done.adler, static_cast<z_off_t>(done.length));
    done = CompressedBand();
  };
  if (!platform::RunInParallel(bands.size(), threads, compress, take).ok || !written) return false;
  std::array<std::uint8_t, 4> checksum{};
  for (int k = 0; k < 4; ++k) checksum[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(adler >> (24 - 8 * k));
  return png.AppendImageData(checksum.data(), checksum.size()) && png.Finish();
}

}  // namespace

bool IsEncodedInBands(std::uint64_t pagePixels, std::uint64_t runPixels) {
  return pagePixels >= kLeastBandedPixels && pagePixels * 4 >= runPixels;
}

std::vector<std::uint8_t> FilterPngRows(const TextureImage& image, bool fast, std::uint32_t first,
                                        std::uint32_t count) {
  return FilterRows(image, fast ? RowFilter::None : RowFilter::Adaptive, first, count);
}

std::vector<std::uint8_t> FilterRows(const TextureImage& image, RowFilter filter, std::uint32_t first,
                                     std::uint32_t count) {
  const auto rowBytes = static_cast<std::size_t>(RowBytesOf(image));
  const std::size_t bpp = ChannelsOf(image.format);
  std::vector<std::uint8_t> filtered(count * (rowBytes + 1));
  const std::vector<std::uint8_t> zeros(rowBytes, 0);
  FilterCandidates candidates;
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t y = std::uint64_t{first} + k;
    const std::uint8_t* row = image.pixels.data() + y * rowBytes;
    std::uint8_t* out = filtered.data() + k * (rowBytes + 1);
    const std::uint8_t* above = y == 0 ? zeros.data() : row - rowBytes;
    if (filter == RowFilter::None) {
      out[0] = 0;
      std::copy(row, row + rowBytes, out + 1);
      continue;
    }
    if (filter == RowFilter::Paeth) {
      out[0] = 4;
      PaethRow(row, above, bpp, rowBytes, out + 1);
      continue;
    }
    candidates.Make(row, above, bpp, rowBytes);
    const std::size_t best = candidates.Best();
    out[0] = static_cast<std::uint8_t>(best);
    std::copy(candidates.rows[best].begin(), candidates.rows[best].end(), out + 1);
  }
  return filtered;
}

namespace {

bool WriteInBands(platform::OutputSet& outputs, const TextureImage& image, const std::string& path,
                  const Encoding& encoding, unsigned threads) {
  if (!IsWritable(image)) return false;
  return outputs.Write(
      path, [&image, encoding, threads](std::FILE* stream) { return EncodeInBands(image, encoding, threads, stream); });
}

}  // namespace

bool WritePngFileInBands(platform::OutputSet& outputs, const TextureImage& image, const std::string& path, bool fast,
                         unsigned threads) {
  return WriteInBands(outputs, image, path, LibpngEncoding(fast, kPngBandBytes), threads);
}

bool WriteColourPngFileInBands(platform::OutputSet& outputs, const TextureImage& image, const std::string& path,
                               bool fast, unsigned threads) {
  return WriteInBands(outputs, image, path, LibpngEncoding(fast, kColourPngBandBytes), threads);
}

bool WriteFieldPngFile(platform::OutputSet& outputs, const TextureImage& image, const std::string& path,
                       unsigned threads) {
  // Filtered, a field's smooth slopes leave short runs and few longer
  // repeats: deflating runs alone takes a fifth of the time of level 6's
  // search, for files about 4 % larger; Paeth's filter on every row adds
  // half a per cent to them and saves trying five filters a row.
  const Encoding runs{
      RowFilter::Paeth, {6, Z_RLE}, threads > 0 ? kPngBandBytes : std::numeric_limits<std::uint64_t>::max()};
  return WriteInBands(outputs, image, path, runs, std::max(threads, 1u));
}

}  // namespace zep
