#include "fuzz/fuzz_entry_points.h"

#include <ft2build.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include FT_FREETYPE_H

#include "config/character_ranges.h"
#include "config/config_parser.h"
#include "config/settings.h"
#include "font/font_face.h"
#include "font/freetype_face.h"
#include "glyphs/character_collection.h"
#include "glyphs/effect_composition.h"
#include "glyphs/glyph_mode_facts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "messages/message_formatter.h"
#include "messages/shift_jis.h"
#include "metrics/bmfont_writer.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/locale.h"
#include "preview/preview_image.h"
#include "preview/preview_layout.h"
#include "text/unicode_reader.h"
#include "text/utf8.h"
#include "texture/page_packer.h"
#include "texture/texture_image.h"

namespace zep::fuzz {
namespace {

// A broken invariant is a finding like a crash: say which, then stop hard so
// the fuzzer keeps the input. Printed straight to the process's standard
// error, since a console capture may be swallowing the system's own output.
void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

// Reads the input front to back; reads past the end give zero bytes.
class InputCursor {
 public:
  InputCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ >= size_; }
  std::uint8_t Byte() { return AtEnd() ? 0 : data_[position_++]; }
  std::uint64_t Word64() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return value;
  }
  std::string Bytes(std::size_t count) {
    const std::size_t available = std::min(count, size_ - std::min(position_, size_));
    std::string bytes(reinterpret_cast<const char*>(data_ + position_), available);
    position_ += available;
    return bytes;
  }
  // The bytes up to the next NUL (or the end), which is passed over.
  std::string UntilNul() {
    const std::uint8_t* start = data_ + position_;
    const std::uint8_t* end = data_ + size_;
    const std::uint8_t* nul = std::find(start, end, 0);
    std::string text(reinterpret_cast<const char*>(start), static_cast<std::size_t>(nul - start));
    position_ = static_cast<std::size_t>(nul - data_) + (nul != end ? 1 : 0);
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// ---- Unicode decoding -------------------------------------------------------

// Decodes until the end or an incomplete last unit, checking that the reader
// never moves past its data and always makes progress.
void DecodeAll(UnicodeReader& reader) {
  const std::uint64_t size = reader.Size();
  // Every code point but the last result uses at least one byte.
  for (std::uint64_t step = 0; step <= size; ++step) {
    const std::uint64_t before = reader.Position();
    const std::uint32_t value = reader.NextCodePoint();
    Check(reader.Position() <= size, "the reader moved past its data");
    if (before >= size) {
      Check(value == 0 && reader.Position() == before, "the end of the data did not read as 0");
      return;
    }
    // Exactly the flag ends a text: a truncated unit, or a UTF-32 unit of bit 31.
    if (value == InvalidCodeFlag) return;
    Check(reader.Position() > before, "a code point used no input");
    Check(EncodeUtf8(value).size() <= 4, "a code point encoded to more than four bytes");
  }
  Check(reader.AtEnd(), "decoding did not reach the end");
}

void DecodeAsFile(std::vector<std::uint8_t> bytes, bool expectMark) {
  UnicodeReader reader;
  reader.LoadBytes(std::move(bytes));
  Check(!expectMark || reader.HasBom(), "a byte-order mark was not recognised");
  DecodeAll(reader);
}

// ---- message formatting ----------------------------------------------------

// Any tag value, the unknown ones included; strings take their bytes from the input.
FormatArgument ReadArgument(InputCursor& input) {
  FormatArgument argument;
  argument.type = static_cast<FormatArgumentType>(input.Byte());
  if (argument.type == FormatArgumentType::String) {
    argument.text = input.Bytes(input.Byte());
  } else {
    argument.value = input.Word64();
  }
  return argument;
}

// A locale separator of one byte; 0 stands for an empty separator.
std::string SeparatorFrom(std::uint8_t byte) {
  return byte == 0 ? std::string() : std::string(1, static_cast<char>(byte));
}

// ---- fonts -----------------------------------------------------------------

constexpr std::int32_t kPixelSize = 16;
constexpr std::int32_t kPageSide = 48;
constexpr std::uint64_t kLargestClippedGlyph = 16 * kPageSide * kPageSide;  // pixels
constexpr std::uint32_t kFixedCodes[] = {'A', 'g', ' ', 0x3042, 0x1F600};
constexpr int kCharmapCodes = 3;

// The fixed characters, then the first few the font's character map holds.
std::vector<std::uint32_t> CodesToDraw(FT_Face face) {
  std::vector<std::uint32_t> codes(std::begin(kFixedCodes), std::end(kFixedCodes));
  FT_UInt index = 0;
  FT_ULong code = FT_Get_First_Char(face, &index);
  for (int i = 0; i < kCharmapCodes && index != 0; ++i) {
    codes.push_back(static_cast<std::uint32_t>(code));
    code = FT_Get_Next_Char(face, code, &index);
  }
  return codes;
}

// Cells padded as the converter pads them by default.
constexpr std::uint32_t kAlignmentSize = 2;
std::uint32_t CellSide(std::uint32_t side) { return AlignedCellSize(side, kAlignmentSize); }

// Measures, renders again and draws one glyph where the packer puts it.
void DrawCharacter(GlyphRasterizer& rasterizer, GlyphInk ink, std::uint32_t code, PagePacker& packer,
                   TextureImage& page) {
  GlyphMetrics metrics;
  if (rasterizer.Measure(code, metrics) != GlyphLoad::Rendered) return;
  const CellPlacement placement = packer.Place(CellSide(metrics.width), CellSide(metrics.height));
  if (placement.pageFinished) page.Fill(kPageSide, kPageSide, Color{});
  // A cell too large for the page is drawn at the origin anyway, so clipping
  // is exercised; but one far larger is not rendered at all, as the converter
  // never renders it (a render could take seconds and hundreds of megabytes).
  if (!placement.fits && std::uint64_t{metrics.width} * metrics.height > kLargestClippedGlyph) return;
  BitmapView bitmap;
  if (!rasterizer.Render(code, bitmap)) return;
  const auto x = static_cast<std::int32_t>(placement.x);
  const auto y = static_cast<std::int32_t>(placement.y);
  page.DrawGlyph(bitmap, x, y, ink);
  // The same rows once more as an upward-flowing bitmap (negative pitch), a
  // layout FreeType's drivers do not hand out but the drawing code takes.
  BitmapView upward = bitmap;
  upward.pitch = -bitmap.pitch;
  page.DrawGlyph(upward, x, y, ink);
  if (placement.fits) packer.Advance(CellSide(metrics.width), CellSide(metrics.height));
}

// ---- character ranges -------------------------------------------------------

std::string PlainRanges(const std::vector<CodeRange>& ranges) {
  std::string text;
  char item[32];
  for (const CodeRange& range : ranges) {
    std::snprintf(item, sizeof item, "%sU+%X-U+%X", text.empty() ? "" : ", ", range.first, range.last);
    text += item;
  }
  return text;
}

// ---- the preview -------------------------------------------------------------

constexpr std::uint32_t kPreviewPageSide = 32;

CharacterInfo PreviewGlyph(std::uint32_t code, std::uint32_t width, std::uint32_t advance, std::int32_t bearingX) {
  CharacterInfo info;
  info.code = code;
  info.width = width;
  info.height = 6;
  info.advance = advance;
  info.bearingX = bearingX;
  info.bearingY = 6;
  info.textureX = (code % 4) * 8;
  info.textureY = (code / 4 % 4) * 8;
  info.textureWidth = info.textureHeight = 8;
  return info;
}

// Letters A to Z, a combining acute without advance, a 'j' reaching left of
// its pen and a space without a bitmap.
CharacterTable PreviewBake() {
  CharacterTable table;
  for (std::uint32_t code = 'A'; code <= 'Z'; ++code) table[code] = PreviewGlyph(code, 5, 6, 0);
  table[0x301] = PreviewGlyph(0x301, 4, 0, -3);
  table['j'] = PreviewGlyph('j', 4, 3, -2);
  table[' '] = PreviewGlyph(' ', 0, 4, 0);
  return table;
}

// ---- BMFont names ------------------------------------------------------------

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character character = DecodeUtf8At(text, at);
    if (!character.valid) return false;
    at += character.length;
  }
  return true;
}

// No byte below 0x20 but the line feeds, and no DEL.
bool OnlyLineFeedsAmongControls(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\n') || byte == 0x7F;
  });
}

}  // namespace

void FuzzCharacterRanges(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<CodeRange> ranges;
  std::string badItem;
  if (!ParseCharacterRanges(text, ranges, badItem)) {
    Check(text.find(badItem) != std::string::npos, "the bad item is not part of the text");
    return;
  }
  // Every item takes at least three characters ("U+0").
  Check(ranges.size() * 3 <= text.size(), "more ranges than the text has room for");
  for (const CodeRange& range : ranges) {
    Check(range.first <= range.last && range.last <= 0x10FFFF, "a range runs backwards or past U+10FFFF");
  }
  std::vector<CodeRange> again;
  Check(ParseCharacterRanges(PlainRanges(ranges), again, badItem), "the plain form of accepted ranges is refused");
  Check(PlainRanges(again) == PlainRanges(ranges), "the plain form reads as other ranges");
}

void FuzzPreviewLayout(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> text(data, data + std::min<std::size_t>(size, 4096));
  const CharacterTable bake = PreviewBake();
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = AdjacentPairs(text, bake);
  Check(std::is_sorted(pairs.begin(), pairs.end()) && std::adjacent_find(pairs.begin(), pairs.end()) == pairs.end(),
        "the text's pairs are not sorted and unique");
  std::vector<KerningPair> kerning;
  for (const auto& [first, second] : pairs) {
    Check(bake.count(first) == 1 && bake.count(second) == 1, "a pair holds a character the bake lacks");
    kerning.push_back({first, second, static_cast<std::int32_t>((first + second) % 7) - 3});
  }
  const PreviewMetrics metrics{6, 8, 10};
  std::uint32_t pagesLoaded = 0;
  const PreviewResult result = DrawPreview(text, bake, kerning, metrics, [&](std::uint32_t page, RgbaImage& image) {
    Check(page == 0, "a page the bake does not have was asked for");
    ++pagesLoaded;
    image.width = image.height = kPreviewPageSide;
    image.pixels.assign(std::size_t{kPreviewPageSide} * kPreviewPageSide * 4, 0xC0);
    return true;
  });
  Check(pagesLoaded <= 1, "a page was decoded twice");
  if (result.status.outcome != PreviewOutcome::Drawn) return;
  const RgbImage& image = result.image;
  Check(image.width <= kMaxPreviewSide && image.height <= kMaxPreviewSide &&
            std::uint64_t{image.width} * image.height <= kMaxPreviewPixels,
        "a drawn preview passes the canvas limits");
  Check(image.pixels.size() == std::size_t{image.width} * image.height * 3, "the preview's pixels do not fill it");
}

void FuzzBMFontNames(const std::uint8_t* data, std::size_t size) {
  InputCursor input(data, size);
  const std::string raw = input.UntilNul();
  const std::string pageName = input.UntilNul();
  const std::string face = FontSuppliedText(raw);
  Check(IsValidUtf8(face), "a decoded name is not UTF-8");
  Check(FontSuppliedText(face) == face, "decoding a decoded name changed it");
  Check(raw.size() <= face.size() && face.size() <= 3 * raw.size(), "a decoded name grew past three bytes a byte");
  BMFontInfo info;
  info.faceName = face;
  info.fontSize = 16;
  info.lineHeight = 19;
  info.base = 15;
  info.pageWidth = info.pageHeight = 64;
  info.pageFiles = {pageName};
  CharacterTable characters;
  characters[0x41].width = 3;
  characters[0x1F600].width = 5;
  const std::vector<KerningPair> kerning = {{0x41, 0x1F600, -1}};
  for (const BMFontFormat form : {BMFontFormat::Text, BMFontFormat::XML, BMFontFormat::Binary}) {
    const BMFontProblem problem = CheckBMFont(form, characters, kerning, info);
    const std::string bytes = FormatBMFont(form, characters, kerning, info);
    Check(bytes.empty() == (problem.limit != BMFontLimit::None), "a descriptor was formatted despite a problem");
    if (bytes.empty()) continue;
    if (form == BMFontFormat::Binary) {
      // The info block: its size, 14 fixed bytes, then the name up to its one NUL, which ends the block.
      const std::uint32_t blockSize = static_cast<std::uint8_t>(bytes[5]) | static_cast<std::uint8_t>(bytes[6]) << 8 |
                                      static_cast<std::uint8_t>(bytes[7]) << 16 |
                                      std::uint32_t{static_cast<std::uint8_t>(bytes[8])} << 24;
      Check(blockSize >= 15 && bytes.size() >= 9 + blockSize, "the info block does not fit the file");
      Check(bytes.find('\0', 9 + 14) == 9 + blockSize - 1, "the face name holds a NUL");
      continue;
    }
    Check(IsValidUtf8(bytes) && OnlyLineFeedsAmongControls(bytes), "a descriptor holds what its form cannot carry");
    if (form == BMFontFormat::Text) {
      const std::size_t end = bytes.find('"', 11);
      Check(bytes.rfind("info face=\"", 0) == 0 && bytes.compare(end, 7, "\" size=") == 0,
            "the face name does not end at its closing quote");
    }
  }
}

void FuzzConfigParser(const std::uint8_t* data, std::size_t size) {
  UnicodeReader reader;
  reader.LoadBytes(std::vector<std::uint8_t>(data, data + size));
  ConfigParser parser;
  platform::ScopedConsoleCapture quiet;
  if (!parser.Parse(reader)) {
    Check(quiet.Error().rfind("parser error: line ", 0) == 0, "a failed parse printed no parser error");
    return;
  }
  Check(quiet.Error().empty(), "a successful parse printed an error");
  const std::vector<KnownKey> keys = KnownSettingKeys();
  for (const KnownKey& known : keys) {
    const std::string& key = known.name;
    const bool present = parser.HasKey(key);
    const std::string text = parser.GetString(key, "default");
    Check(present || text == "default", "an absent key did not give the default text");
    parser.GetInt(key, 7);
    parser.GetBool(key, true);
  }
  WarnAboutKeys(parser, keys);
  Check(quiet.Error().empty() || quiet.Error().rfind("Warning: ", 0) == 0, "a key warning printed something else");
  JoinOutputBasePath(parser.GetString("OutputPath", "./"), parser.GetString("NamePrefix", "font"));
}

void FuzzUnicodeReader(const std::uint8_t* data, std::size_t size) {
  struct Mark {
    std::vector<std::uint8_t> bytes;
    bool alwaysRecognised;  // FF FE followed by 00 00 reads as UTF-32, not UTF-16
  };
  const Mark marks[] = {
      {{}, false},          {{0xEF, 0xBB, 0xBF}, true},       {{0xFF, 0xFE}, true},
      {{0xFE, 0xFF}, true}, {{0xFF, 0xFE, 0x00, 0x00}, true}, {{0x00, 0x00, 0xFE, 0xFF}, true},
  };
  for (const Mark& mark : marks) {
    // An exact-size buffer, so a read past the end is caught.
    std::vector<std::uint8_t> bytes(mark.bytes.size() + size);
    std::copy(mark.bytes.begin(), mark.bytes.end(), bytes.begin());
    std::copy(data, data + size, bytes.begin() + static_cast<std::ptrdiff_t>(mark.bytes.size()));
    DecodeAsFile(std::move(bytes), mark.alwaysRecognised);
  }
  UnicodeReader attached;
  attached.AttachUtf8(data, size);
  DecodeAll(attached);
}

void FuzzMessageFormatter(const std::uint8_t* data, std::size_t size) {
  InputCursor input(data, size);
  const std::string format = input.UntilNul();
  platform::ScopedNumericSeparators separators({SeparatorFrom(input.Byte()), SeparatorFrom(input.Byte())});
  const auto id = static_cast<MessageId>(static_cast<std::int8_t>(input.Byte()));
  FormatArgumentList arguments;
  for (int i = 0; i < 16 && !input.AtEnd(); ++i) arguments.push_back(ReadArgument(input));

  const std::string output = FormatMessage(format.c_str(), arguments);
  if (format.find('{') == std::string::npos) Check(output == format, "text without braces changed");
  // Under code page 932 the catalogue converts the expanded text, or falls back.
  platform::ScopedEnvironment shiftJis(std::map<std::string, std::string>{{"LANG", "ja_JP.SJIS"}});
  GetMessageText(id, arguments);
}

void FuzzShiftJis(const std::uint8_t* data, std::size_t size) {
  std::string output;
  const bool converted = ConvertUtf8ToShiftJis(reinterpret_cast<const char*>(data), size, output);
  Check(converted || output.empty(), "a failed conversion left output");
  // One or two bytes come out per character, and a character of two bytes
  // used at least two bytes of input.
  Check(output.size() <= size, "the conversion grew the text");
  const bool ascii = std::all_of(data, data + size, [](std::uint8_t byte) { return byte < 0x80; });
  if (ascii) Check(converted && output.size() == size && std::memcmp(output.data(), data, size) == 0, "ASCII changed");

  // The way back, as console text is read: a character takes one or two
  // bytes and gives at most three of UTF-8.
  std::string utf8;
  const bool decoded = ConvertShiftJisToUtf8(reinterpret_cast<const char*>(data), size, utf8);
  Check(decoded || utf8.empty(), "a failed conversion back left output");
  Check(utf8.size() <= 3 * size, "the conversion back grew the text more than threefold");
  if (ascii) Check(decoded && utf8.size() == size, "ASCII changed on the way back");
}

void FuzzFont(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so a read past the end is caught.
  const FontBytes bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  FontFace face;
  FaceOpening opening = face.Open(bytes, kPixelSize);
  // A bitmap-only face has no size to scale to; its smallest strike is drawn instead.
  const std::vector<std::int32_t> sizes = face.FixedSizes();
  if (opening == FaceOpening::BadSize && !sizes.empty()) opening = face.Open(bytes, sizes.front());
  if (opening != FaceOpening::Opened) return;

  const PageLimit limit{kPageSide, kPageSide};
  GlyphRasterizer normal(face, PixelMode::GrayScale, limit);
  GlyphRasterizer mono(face, PixelMode::Monochrome, limit);
  TextureImage page;
  Check(page.Create(kPageSide, kPageSide), "the page was not created");
  PagePacker packer(kPageSide, kPageSide);
  const std::vector<std::uint32_t> codes = CodesToDraw(FreeTypeAccess::FaceOf(face));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const bool useMono = i % 2 == 1;
    DrawCharacter(useMono ? mono : normal, useMono ? GlyphInk::Mono : GlyphInk::Coverage, codes[i], packer, page);
  }
  // Every glyph again as a distance field, from the unhinted outline.
  ConvertSettings fieldSettings;
  fieldSettings.distanceField = DistanceField::SDF;
  const GlyphStyle fieldStyle = GlyphStyleOf(fieldSettings);
  GlyphRasterizer field(face, fieldStyle, limit);
  PagePacker fieldPacker(kPageSide, kPageSide);
  for (const std::uint32_t code : codes) DrawCharacter(field, FactsOf(fieldStyle).ink, code, fieldPacker, page);
}

// ---- effect composition ----------------------------------------------------

namespace {

constexpr std::uint32_t kLayerSide = 48;
constexpr std::uint32_t kBitmapSide = 64;
constexpr std::int32_t kLargestOutline = 6;
constexpr std::int32_t kLargestBlur = 16;

constexpr BitmapFormat kBitmapFormats[] = {BitmapFormat::Mono, BitmapFormat::Gray2, BitmapFormat::Gray4,
                                           BitmapFormat::Gray, BitmapFormat::Rgba,  BitmapFormat::Other};

// Bytes of one bitmap row of `width` pixels.
std::uint32_t RowBytes(BitmapFormat format, std::uint32_t width) {
  switch (format) {
    case BitmapFormat::Mono:
      return (width + 7) / 8;
    case BitmapFormat::Gray2:
      return (width + 3) / 4;
    case BitmapFormat::Gray4:
      return (width + 1) / 2;
    case BitmapFormat::Rgba:
      return width * 4;
    default:
      return width;
  }
}

std::uint8_t LayerAt(const CoverageLayer& layer, std::int64_t x, std::int64_t y) {
  if (layer.values.empty() || x < 0 || y < 0 || x >= layer.width || y >= layer.height) return 0;
  return layer.values[static_cast<std::size_t>(y * layer.width + x)];
}

void CheckSize(const CoverageLayer& layer, std::uint32_t width, std::uint32_t height, const char* what) {
  Check(layer.width == width && layer.height == height && layer.values.size() == std::size_t{width} * height, what);
}

// Each layer pixel holds the bitmap pixel over it, or nothing.
void CheckPlaced(const CoverageLayer& layer, const BitmapView& bitmap, std::int32_t x, std::int32_t y) {
  for (std::uint32_t row = 0; row < layer.height; ++row) {
    for (std::uint32_t column = 0; column < layer.width; ++column) {
      const std::int64_t bx = std::int64_t{column} - x;
      const std::int64_t by = std::int64_t{row} - y;
      const bool inside = bx >= 0 && by >= 0 && bx < bitmap.width && by < bitmap.rows;
      const std::uint8_t expected =
          inside ? CoverageAt(bitmap, static_cast<std::uint32_t>(bx), static_cast<std::uint32_t>(by)) : 0;
      Check(LayerAt(layer, column, row) == expected, "a placed pixel is not the bitmap's");
    }
  }
}

void CheckComposed(const EffectLayers& layers) {
  const std::vector<std::uint8_t> colours = ComposeColours(layers);
  const std::vector<std::uint8_t> channels = ComposeChannels(layers);
  const std::size_t count = layers.glyph.values.size();
  Check(colours.size() == count * 4 && channels.size() == count * 4, "a composed glyph has the wrong size");
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t glyph = layers.glyph.values[i];
    const std::uint8_t outline = layers.outline.values.empty() ? 0 : layers.outline.values[i];
    const std::uint8_t shadow = layers.shadow.values.empty() ? 0 : layers.shadow.values[i];
    const std::uint8_t* colour = &colours[i * 4];
    // Layer over layer covers at least what each covers alone, and nothing
    // covers nothing.
    Check(colour[3] >= std::max({glyph, outline, shadow}), "the composed alpha is below a layer's");
    if (glyph == 0 && outline == 0 && shadow == 0) Check(colour[3] == 0, "an uncovered pixel has alpha");
    if (glyph == 255) {
      Check(colour[0] == 255 && colour[1] == 255 && colour[2] == 255 && colour[3] == 255,
            "a pixel inside the glyph is not opaque white");
    }
    const std::uint8_t* channel = &channels[i * 4];
    Check(channel[0] == glyph && channel[1] == 0 && channel[2] == 0 && channel[3] == std::max(glyph, outline),
          "the channels do not hold the glyph in red and the outline in alpha");
  }
}

}  // namespace

void FuzzEffectComposition(const std::uint8_t* data, std::size_t size) {
  InputCursor input(data, size);
  const std::uint32_t width = input.Byte() % kLayerSide + 1;
  const std::uint32_t height = input.Byte() % kLayerSide + 1;
  const std::uint8_t flags = input.Byte();
  const bool outlined = (flags & 1) != 0;
  const bool shadowed = (flags & 2) != 0;
  const bool shadowOfOutline = (flags & 4) != 0;
  BitmapView bitmap;
  bitmap.format = kBitmapFormats[(flags >> 3 & 7) % std::size(kBitmapFormats)];
  const bool bottomFirst = (flags & 0x40) != 0;
  bitmap.width = input.Byte() % kBitmapSide;
  bitmap.rows = input.Byte() % kBitmapSide;
  const auto x = static_cast<std::int8_t>(input.Byte());
  const auto y = static_cast<std::int8_t>(input.Byte());
  const std::int32_t radius = input.Byte() % (kLargestOutline + 1);
  const auto dx = static_cast<std::int8_t>(input.Byte());
  const auto dy = static_cast<std::int8_t>(input.Byte());
  const std::int32_t blur = input.Byte() % (kLargestBlur + 1);
  EffectLayers layers;
  layers.outlineColor = {input.Byte(), input.Byte(), input.Byte(), 255};
  layers.shadowColor = {input.Byte(), input.Byte(), input.Byte(), 255};
  // The bitmap's bytes, exactly as many as its rows take, so a read past
  // them is caught; the input's rest fills them, then zeros.
  const std::uint32_t rowBytes = RowBytes(bitmap.format, bitmap.width);
  const std::string rest = input.Bytes(std::size_t{rowBytes} * bitmap.rows);
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[std::max<std::size_t>(1, rest.size())]());
  std::copy(rest.begin(), rest.end(), pixels.get());
  const bool whole = rest.size() == std::size_t{rowBytes} * bitmap.rows;
  if (!whole) bitmap.rows = rowBytes == 0 ? bitmap.rows : static_cast<std::uint32_t>(rest.size() / rowBytes);
  bitmap.pitch = static_cast<std::int32_t>(rowBytes) * (bottomFirst ? -1 : 1);
  bitmap.buffer = pixels.get();

  layers.glyph = EmptyLayer(width, height);
  PlaceCoverage(bitmap, x, y, layers.glyph);
  CheckSize(layers.glyph, width, height, "placing changed the layer's size");
  CheckPlaced(layers.glyph, bitmap, x, y);

  if (outlined) {
    layers.outline = DilatedLayer(layers.glyph, radius);
    CheckSize(layers.outline, width, height, "the outline is not the glyph's size");
    for (std::size_t i = 0; i < layers.glyph.values.size(); ++i) {
      Check(layers.outline.values[i] >= layers.glyph.values[i], "the outline does not hold the glyph");
      if (radius == 0) Check(layers.outline.values[i] == layers.glyph.values[i], "a radius of 0 grew the glyph");
    }
  }
  if (shadowed) {
    const CoverageLayer& source = shadowOfOutline && outlined ? layers.outline : layers.glyph;
    layers.shadow = ShiftedLayer(source, dx, dy);
    CheckSize(layers.shadow, width, height, "the shadow is not the glyph's size");
    for (std::uint32_t row = 0; row < height; ++row) {
      for (std::uint32_t column = 0; column < width; ++column) {
        Check(LayerAt(layers.shadow, column, row) == LayerAt(source, std::int64_t{column} - dx, std::int64_t{row} - dy),
              "a shadow pixel is not the one moved there");
      }
    }
    const std::uint8_t highest = *std::max_element(layers.shadow.values.begin(), layers.shadow.values.end());
    const std::vector<std::uint8_t> sharp = layers.shadow.values;
    BlurLayer(layers.shadow, blur);
    CheckSize(layers.shadow, width, height, "blurring changed the shadow's size");
    if (blur == 0) Check(layers.shadow.values == sharp, "a blur of 0 changed the shadow");
    for (const std::uint8_t value : layers.shadow.values) {
      // A weighted mean, rounded: never above the sharp shadow's highest value.
      Check(value <= highest, "the blur raised the shadow above its highest value");
    }
  }
  CheckComposed(layers);
}

const std::vector<FuzzTarget>& FuzzTargets() {
  static const std::vector<FuzzTarget> targets = {
      {"config_parser", FuzzConfigParser},
      {"unicode_reader", FuzzUnicodeReader},
      {"message_formatter", FuzzMessageFormatter},
      {"shift_jis", FuzzShiftJis},
      {"font", FuzzFont},
      {"character_ranges", FuzzCharacterRanges},
      {"preview_layout", FuzzPreviewLayout},
      {"bmfont_names", FuzzBMFontNames},
      {"effect_composition", FuzzEffectComposition},
  };
  return targets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name) {
  for (const FuzzTarget& target : FuzzTargets()) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

}  // namespace zep::fuzz
