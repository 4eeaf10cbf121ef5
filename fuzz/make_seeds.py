#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Uses the Python standard library only. The fonts are tiny hand-built files
(TrueType outlines with hinting code, CFF outlines, a collection, an
embedded-bitmap-only face and a BDF bitmap font), each a few hundred bytes, so
the fuzzers mutate small inputs. Run from anywhere; the output is deterministic.
Regression inputs found by the fuzzers are added next to these by hand.
"""

import os
import struct

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- text in every encoding --------------------------------------------------

BOMS = {
    "utf8": b"\xef\xbb\xbf",
    "utf16le": b"\xff\xfe",
    "utf16be": b"\xfe\xff",
    "utf32le": b"\xff\xfe\x00\x00",
    "utf32be": b"\x00\x00\xfe\xff",
}
CODECS = {
    "utf8": "utf-8",
    "utf16le": "utf-16-le",
    "utf16be": "utf-16-be",
    "utf32le": "utf-32-le",
    "utf32be": "utf-32-be",
}


def encoded(text, encoding, bom=True):
    return (BOMS[encoding] if bom else b"") + text.encode(CODECS[encoding], "surrogatepass")


SAMPLE_TEXT = "Aé\u3042\u30a2\u4e00\uff0e\U0001f600\t\r\n!~"


def unicode_reader_seeds():
    for encoding in BOMS:
        write("unicode_reader", encoding + "_bom.txt", encoded(SAMPLE_TEXT, encoding))
    write("unicode_reader", "utf8_plain.txt", SAMPLE_TEXT)
    write("unicode_reader", "empty.txt", b"")
    write("unicode_reader", "bom_only.txt", BOMS["utf8"])
    # Invalid and cut-off sequences of each kind.
    write("unicode_reader", "utf8_invalid.txt", b"\x80A\xc0\xaf\xe3AB\xf8\xff\xfe\xe3\x81")
    write("unicode_reader", "utf8_nul.txt", b"A\x00B")
    write("unicode_reader", "utf16le_odd.txt", BOMS["utf16le"] + b"A\x00B")
    write("unicode_reader", "utf16le_lone_high.txt", BOMS["utf16le"] + b"A\x00\x3d\xd8")
    write("unicode_reader", "utf16be_lone_low.txt", BOMS["utf16be"] + b"\xde\x00\x00A\xd8\x3d\x00A")
    write("unicode_reader", "utf32le_cut.txt", BOMS["utf32le"] + b"A\x00\x00\x00B\x00")
    write("unicode_reader", "utf32be_bit31.txt", BOMS["utf32be"] + b"\x80\x00\x00\x00\xff\xff\xff\xff")


def shift_jis_seeds():
    write("shift_jis", "ascii.txt", "Failed to read 'a.txt'.")
    write("shift_jis", "japanese.txt", "'\u3042.txt'の読み込みに失敗しました．")
    write("shift_jis", "unmapped.txt", "\u00e9\u00ff\U0001f600\uff5e\u005c\u2212\u301c")
    write("shift_jis", "invalid.txt", b"\xe3\x81\x82\x80\xe3")
    write("shift_jis", "overlong.txt", b"\xc0\xaf\xe0\x80\xaf\xf7\xbf\xbf\xbf")
    # A path in Shift_JIS: kana, half-width katakana, a vendor character, a cut lead byte.
    write("shift_jis", "shift_jis_path.txt", b"/home/\x83\x74\x83\x48\x83\x93\x83\x67/\xb1\x81\x5f\x87\x40\x82")


# ---- configuration files -----------------------------------------------------

GOOD_CONFIG = """# seed configuration
FontPath = ipag.ttf
OutputPath = out/
NamePrefix = "font name"
TextFiles = a.txt:b.txt
FontSize = 24
PalletWidth = 512
PalletHeight = 256.5
PixelMode = Monochrome
AppendAsciiCharacter = Yes
AppendHiragana = no
AppendKatakana = TRUE
OutputJSONMetrics = 1
OutputBinaryMetrics = 0.0
AlignmentSize = 16.9
[Section]
FontPath = hidden.ttf
[]
Key = a # not a comment
"""


def config_parser_seeds():
    write("config_parser", "good.config", GOOD_CONFIG)
    write("config_parser", "crlf.config", GOOD_CONFIG.replace("\n", "\r\n"))
    for encoding in ("utf16le", "utf16be", "utf32le", "utf32be", "utf8"):
        write("config_parser", "good_%s.config" % encoding, encoded(GOOD_CONFIG, encoding))
    write("config_parser", "bom_only.config", BOMS["utf16le"])
    write("config_parser", "unclosed_quote.config", 'FontPath = "a.ttf\n')
    write("config_parser", "unclosed_bracket.config", "[Fonts\nFontPath = a.ttf\n")
    write("config_parser", "numbers.config",
          "A = 2147483647\nB = -2147483648\nC = 2147483648\nD = -\nE = 1 2\nF = 1.5.5\n"
          "G = 340282350000000000000000000000000000000.0\nH = 0.00000000000000000000000000000000000000000001\n")
    write("config_parser", "misspelt.config",
          "FontPath = a.ttf\nFontSzie = 48\nfontsize = 1\nFontSize = 24   # pixels\nAppendHiragana = on\n"
          "ConfigFormatVersoin = 1\n[Engine]\nPalletWidht = 2\n")
    write("config_parser", "nul_and_invalid.config", b"FontPath = a\x00.ttf\nFontSize = 3\x802\n")
    write("config_parser", "odd_utf16.config", BOMS["utf16le"] + "FontPath = a.ttf".encode("utf-16-le") + b"\n")
    write("config_parser", "surrogates.config",
          BOMS["utf16le"] + "FontPath = ".encode("utf-16-le") + b"\x00\xdcA\x00\x3d\xd8")


# ---- message formatter inputs ------------------------------------------------
# Layout: format string, NUL, decimal point byte, thousands separator byte
# (0 = none), message id byte, then arguments: a type byte followed by a
# length byte and the text for String (5), or by 8 value bytes otherwise.


def argument(kind, value=0, text=b""):
    if kind == 5:
        return bytes([5, len(text)]) + text
    return bytes([kind]) + struct.pack("<Q", value & 0xFFFFFFFFFFFFFFFF)


def formatter_input(fmt, arguments, decimal=b".", thousands=b",", message_id=8):
    return (fmt.encode("utf-8") + b"\x00" + decimal + thousands + bytes([message_id]) + b"".join(arguments))


def message_formatter_seeds():
    float_bits = struct.unpack("<I", struct.pack("<f", -2.5))[0]
    seeds = {
        "invalid_code.bin": formatter_input("U+{f0>4X}", [argument(2, 0x1F600)], message_id=2),
        "over_pallet.bin": formatter_input("U+{X}: width {}: height {}",
                                           [argument(2, 0x3042), argument(2, 24), argument(2, 30)], message_id=3),
        "undefined.bin": formatter_input("U+{f0>4X}({})", [argument(2, 0x3042),
                                                            argument(5, text="\u3042".encode())], message_id=4),
        "read_failed.bin": formatter_input("Failed to read '{}'.", [argument(5, text=b"a\x80.txt")]),
        "items.bin": formatter_input("{1}{0}{~}{}{{}{abc {+,.3>12} {<6}|{x4}{X}{.}{f",
                                     [argument(1, -7), argument(3, float_bits), argument(4, 1), argument(6, 0xDEAD),
                                      argument(0), argument(7, 5)], decimal=b",", thousands=b"."),
        "floats.bin": formatter_input("{} {.0} {,.9} {+}",
                                      [argument(3, 0x7F800000), argument(3, 0x7FC00000), argument(3, 0x5F800000),
                                       argument(3, 0x00000001)]),
        "big_fields.bin": formatter_input("{99999999999}{>99999}{.4096}{X2147483648}", [argument(2, 1)]),
        "invalid_id.bin": formatter_input("{}", [], message_id=0xFF),
    }
    for name, data in seeds.items():
        write("message_formatter", name, data)


# ---- fonts -------------------------------------------------------------------


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def table_directory(version, tags, offsets, tables):
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    entry_selector = power.bit_length() - 1
    out = struct.pack(">IHHHH", version, count, power * 16, entry_selector, count * 16 - power * 16)
    for tag in tags:
        out += struct.pack(">4sIII", tag.encode(), checksum(tables[tag]), offsets[tag], len(tables[tag]))
    return out


def sfnt(tables, version=0x00010000):
    """An sfnt file with the tables sorted by tag and a correct head checksum."""
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    offsets = {}
    body = b""
    for tag in tags:
        offsets[tag] = offset + len(body)
        body += tables[tag] + b"\0" * (-len(tables[tag]) % 4)
    font = table_directory(version, tags, offsets, tables) + body
    if "head" in tables:
        adjustment = (0xB1B0AFBA - checksum(font)) & 0xFFFFFFFF
        at = offsets["head"] + 8
        font = font[:at] + struct.pack(">I", adjustment) + font[at + 4:]
    return font


def collection(tables, copies=2):
    """A font collection whose faces share one set of tables."""
    tags = sorted(tables)
    directory_size = 12 + 16 * len(tags)
    header_size = 12 + 4 * copies
    first_table = header_size + directory_size * copies
    offsets = {}
    body = b""
    for tag in tags:
        offsets[tag] = first_table + len(body)
        body += tables[tag] + b"\0" * (-len(tables[tag]) % 4)
    header = struct.pack(">4sII", b"ttcf", 0x00010000, copies)
    header += b"".join(struct.pack(">I", header_size + i * directory_size) for i in range(copies))
    directories = table_directory(0x00010000, tags, offsets, tables) * copies
    return header + directories + body


def head_table(units_per_em, bbox, long_loca=0):
    return struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, units_per_em,
                       0, 0, *bbox, 0, 8, 2, long_loca, 0)


def hhea_table(advance_max, metrics_count, ascender=800, descender=-200):
    return struct.pack(">IhhhHhhhhhh8xhH", 0x00010000, ascender, descender, 0, advance_max, 0, 0, advance_max,
                       1, 0, 0, 0, metrics_count)


def hmtx_table(metrics):
    return b"".join(struct.pack(">Hh", advance, lsb) for advance, lsb in metrics)


def maxp_table(glyph_count, truetype=None):
    if truetype is None:
        return struct.pack(">IH", 0x00005000, glyph_count)
    return struct.pack(">IH13H", 0x00010000, glyph_count, *truetype)


def post_table():
    return struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)


def name_table(family):
    records = [(1, family), (2, "Regular"), (4, family + " Regular"), (6, family.replace(" ", "") + "-Regular")]
    strings = b""
    entries = b""
    for name_id, text in records:
        data = text.encode("utf-16-be")
        entries += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(data), len(strings))
        strings += data
    return struct.pack(">HHH", 0, len(records), 6 + 12 * len(records)) + entries + strings


def cmap_table(mapping):
    """Format 4 (BMP) and format 12 (all) subtables for {code: glyph}."""
    bmp = sorted((code, glyph) for code, glyph in mapping.items() if code <= 0xFFFF)
    segments = [(code, code, (glyph - code) & 0xFFFF) for code, glyph in bmp] + [(0xFFFF, 0xFFFF, 1)]
    count = len(segments)
    power = 1
    while power * 2 <= count:
        power *= 2
    body = b"".join(struct.pack(">H", end) for _, end, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", start) for start, _, _ in segments)
    body += b"".join(struct.pack(">H", delta) for _, _, delta in segments)
    body += b"\0\0" * count
    format4 = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, count * 2, power * 2, power.bit_length() - 1,
                          count * 2 - power * 2) + body
    groups = sorted(mapping.items())
    format12 = struct.pack(">HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups))
    format12 += b"".join(struct.pack(">III", code, code, glyph) for code, glyph in groups)
    header = struct.pack(">HH", 0, 2) + struct.pack(">HHI", 3, 1, 20) + struct.pack(">HHI", 3, 10, 20 + len(format4))
    return header + format4 + format12


def simple_glyph(contours, instructions=b""):
    """contours: lists of (x, y, on_curve). Uses short and repeated flags."""
    points = [point for contour in contours for point in contour]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for contour in contours:
        end += len(contour)
        out += struct.pack(">H", end)
    out += struct.pack(">H", len(instructions)) + instructions
    flags, xdata, ydata = [], b"", b""
    last_x = last_y = 0
    for x, y, on in points:
        flag = 1 if on else 0
        for delta, short_bit, same_bit, axis in ((x - last_x, 2, 16, "x"), (y - last_y, 4, 32, "y")):
            if delta == 0:
                flag |= same_bit
                data = b""
            elif -255 <= delta <= 255:
                flag |= short_bit | (same_bit if delta > 0 else 0)
                data = bytes([abs(delta)])
            else:
                data = struct.pack(">h", delta)
            if axis == "x":
                xdata += data
            else:
                ydata += data
        flags.append(flag)
        last_x, last_y = x, y
    packed = b""
    i = 0
    while i < len(flags):
        run = 1
        while i + run < len(flags) and flags[i + run] == flags[i] and run < 255:
            run += 1
        packed += bytes([flags[i] | 8, run - 1]) if run > 1 else bytes([flags[i]])
        i += run
    return out + packed + xdata + ydata


def composite_glyph(bbox, components):
    """components: (glyph, dx, dy, scale or None)."""
    out = struct.pack(">hhhhh", -1, *bbox)
    for i, (glyph, dx, dy, scale) in enumerate(components):
        flags = 0x0001 | 0x0002  # word arguments, x/y offsets
        if i + 1 < len(components):
            flags |= 0x0020
        if scale is not None:
            flags |= 0x0008
        out += struct.pack(">HHhh", flags, glyph, dx, dy)
        if scale is not None:
            out += struct.pack(">h", int(scale * 16384))
    return out


def box(x0, y0, x1, y1):
    return [(x0, y0, True), (x0, y1, True), (x1, y1, True), (x1, y0, True)]


MAPPING = {0x20: 1, 0x41: 2, 0x67: 3, 0x3042: 4, 0x1F600: 5}


def truetype_tables():
    glyphs = [
        simple_glyph([box(50, 0, 450, 700), box(100, 50, 400, 650)[::-1]]),
        b"",
        # PUSHB 0, CALL (function 0), PUSHB 0, MDAP[round]
        simple_glyph([[(20, 0, True), (300, 700, True), (580, 0, True), (300, 200, False)],
                      [(200, 250, True), (400, 250, True), (300, 500, True)]], bytes([0xB0, 0, 0x2B, 0xB0, 0, 0x2F])),
        composite_glyph((20, -300, 580, 700), [(2, 0, 0, None), (0, 100, -300, 0.5)]),
        simple_glyph([[(100, 100, True), (100, 600, False), (500, 600, False), (500, 100, True), (300, -50, False)],
                      [(0, 300, True), (700, 300, True), (700, 310, True), (0, 310, True)]]),
        simple_glyph([[(500, 0, True), (900, 0, False), (900, 400, True), (900, 800, False), (500, 800, True),
                       (100, 800, False), (100, 400, True), (100, 0, False)]]),
    ]
    loca = b""
    glyf = b""
    for glyph in glyphs:
        loca += struct.pack(">H", len(glyf) // 2)
        glyf += glyph + b"\0" * (len(glyph) % 2)
    loca += struct.pack(">H", len(glyf) // 2)
    metrics = [(500, 50), (250, 0), (600, 20), (600, 20), (700, 0), (1000, 100)]
    # maxPoints, maxContours, maxCompositePoints, maxCompositeContours, maxZones,
    # maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs,
    # maxStackElements, maxSizeOfInstructions, maxComponentElements, maxComponentDepth
    maxp = maxp_table(len(glyphs), (8, 2, 15, 4, 2, 0, 0, 1, 0, 8, 8, 2, 1))
    return {
        "head": head_table(1000, (0, -300, 1000, 800)),
        "hhea": hhea_table(1000, len(metrics)),
        "hmtx": hmtx_table(metrics),
        "maxp": maxp,
        "cmap": cmap_table(MAPPING),
        "loca": loca,
        "glyf": glyf,
        "name": name_table("Zep Seed"),
        "post": post_table(),
        "cvt ": struct.pack(">hhh", 0, 700, -300),
        # FDEF 0 { PUSHB 1, POP } ENDF
        "fpgm": bytes([0xB0, 0, 0x2C, 0xB0, 1, 0x21, 0x2D]),
        # PUSHB 0xFF, SCANCTRL
        "prep": bytes([0xB0, 0xFF, 0x85]),
    }


# Type 2 charstrings and CFF data.


def cs_number(value):
    if -107 <= value <= 107:
        return bytes([value + 139])
    if 108 <= value <= 1131:
        value -= 108
        return bytes([(value >> 8) + 247, value & 0xFF])
    if -1131 <= value <= -108:
        value = -value - 108
        return bytes([(value >> 8) + 251, value & 0xFF])
    return bytes([28]) + struct.pack(">h", value)


def charstring(*items):
    """Numbers are operands; strings are operator names."""
    operators = {"hstem": 1, "vstem": 3, "rlineto": 5, "hlineto": 6, "vlineto": 7, "rrcurveto": 8, "callsubr": 10,
                 "return": 11, "endchar": 14, "rmoveto": 21, "callgsubr": 29}
    out = b""
    for item in items:
        out += bytes([operators[item]]) if isinstance(item, str) else cs_number(item)
    return out


def cff_index(items):
    if not items:
        return b"\0\0"
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    size = 1 if offsets[-1] < 0x100 else 2
    out = struct.pack(">HB", len(items), size)
    out += b"".join(o.to_bytes(size, "big") for o in offsets)
    return out + b"".join(items)


def dict_int(value):
    if -107 <= value <= 107:
        return bytes([value + 139])
    return dict_offset(value)


def dict_offset(value):
    """Always five bytes, so offsets can be laid out before they are known."""
    return bytes([29]) + struct.pack(">i", value)


def cff_table():
    glyphs = [
        charstring("endchar"),
        charstring(250, "endchar"),
        charstring(600, 0, 50, "hstem", 20, 0, "rmoveto", 280, 700, "rlineto", 280, -700, "rlineto", -80, 0,
                   "rlineto", -200, 560, "rlineto", -200, -560, "rlineto", "endchar"),
        charstring(600, 100, -300, "rmoveto", -107, "callsubr", -107, "callgsubr", "endchar"),
        charstring(700, 100, 100, "rmoveto", 0, 500, 400, 0, 0, -500, "rrcurveto", -200, -150, -200, 150, 0, 0,
                   "rrcurveto", "endchar"),
        charstring(1000, 500, 0, "rmoveto", 400, 0, 0, 400, 0, 400, "rrcurveto", 0, 400, -400, 0, -400, 0,
                   "rrcurveto", -400, 0, 0, -400, 0, -400, "rrcurveto", 400, "hlineto", "endchar"),
    ]
    local_subrs = [charstring(300, 0, "rlineto", 0, 300, "rlineto", -300, 0, "rlineto", "return")]
    global_subrs = [charstring(50, 50, "rmoveto", 100, "hlineto", 100, "vlineto", "return")]
    private = dict_int(0) + bytes([21]) + dict_int(500) + bytes([20])  # nominalWidthX, defaultWidthX
    private += dict_offset(len(private) + 6) + bytes([19])  # local subrs follow the dict
    header = bytes([1, 0, 4, 1])
    names = cff_index([b"ZepSeed"])
    strings = cff_index([])
    gsubrs = cff_index(global_subrs)

    def top_dict(charstrings_offset, private_offset):
        return (dict_int(0) + dict_int(-300) + dict_int(1000) + dict_int(800) + bytes([5])
                + dict_offset(charstrings_offset) + bytes([17])
                + dict_offset(len(private)) + dict_offset(private_offset) + bytes([18]))

    top_size = len(cff_index([top_dict(0x1000, 0x1000)]))
    charstrings_offset = len(header) + len(names) + top_size + len(strings) + len(gsubrs)
    charstrings = cff_index(glyphs)
    private_offset = charstrings_offset + len(charstrings)
    top = cff_index([top_dict(charstrings_offset, private_offset)])
    return header + names + top + strings + gsubrs + charstrings + private + cff_index(local_subrs)


def cff_tables():
    metrics = [(500, 0), (250, 0), (600, 20), (600, 100), (700, 100), (1000, 100)]
    return {
        "CFF ": cff_table(),
        "head": head_table(1000, (0, -300, 1000, 800)),
        "hhea": hhea_table(1000, len(metrics)),
        "hmtx": hmtx_table(metrics),
        "maxp": maxp_table(len(metrics)),
        "cmap": cmap_table(MAPPING),
        "name": name_table("Zep Seed CFF"),
        "post": post_table(),
    }


# Embedded bitmaps only (EBLC/EBDT), one strike at 8 pixels per em.

BITMAPS = [  # (width, height, bearingX, bearingY, advance, rows)
    (6, 8, 1, 7, 8, [0xFC, 0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0xFC]),
    (1, 1, 0, 0, 4, [0x00]),
    (7, 7, 0, 7, 8, [0x10, 0x28, 0x44, 0x7C, 0x44, 0x44, 0x44]),
    (5, 8, 0, 5, 6, [0x78, 0x88, 0x88, 0x78, 0x08, 0x08, 0x88, 0x70]),
    (8, 8, 0, 7, 8, [0x20, 0xFC, 0x20, 0x7C, 0xAA, 0xB2, 0xA2, 0x44]),
]


def bitmap_tables():
    glyph_data = b""
    offsets = []
    for width, height, bearing_x, bearing_y, advance, rows in BITMAPS:
        offsets.append(len(glyph_data))
        glyph_data += struct.pack(">BBbbB", height, width, bearing_x, bearing_y, advance) + bytes(rows)
    offsets.append(len(glyph_data))
    ebdt = struct.pack(">I", 0x00020000) + glyph_data
    image_data_offset = 4
    subtable = struct.pack(">HHI", 1, 1, image_data_offset) + b"".join(struct.pack(">I", o) for o in offsets)
    array = struct.pack(">HHI", 0, len(BITMAPS) - 1, 8)
    line_metrics = struct.pack(">bbBbbbbbbbbb", 7, -1, 8, 1, 0, 0, 0, 0, 7, -1, 0, 0)
    array_offset = 8 + 48
    size_record = struct.pack(">IIII", array_offset, len(array) + len(subtable), 1, 0) + line_metrics * 2
    size_record += struct.pack(">HHBBBb", 0, len(BITMAPS) - 1, 8, 8, 1, 1)
    eblc = struct.pack(">II", 0x00020000, 1) + size_record + array + subtable
    metrics = [(1000, 0), (500, 0), (1000, 0), (750, 0), (1000, 0)]
    return {
        "EBDT": ebdt,
        "EBLC": eblc,
        "head": head_table(1000, (0, -125, 1000, 875)),
        "hhea": hhea_table(1000, len(metrics), 875, -125),
        "hmtx": hmtx_table(metrics),
        "maxp": maxp_table(len(metrics)),
        "cmap": cmap_table({0x20: 1, 0x41: 2, 0x67: 3, 0x3042: 4}),
        "name": name_table("Zep Seed Bitmap"),
        "post": post_table(),
    }


BDF_GLYPHS = [("space", 32, 4, []), ("A", 65, 8, [0x10, 0x28, 0x44, 0x7C, 0x44, 0x44, 0x44, 0x00]),
              ("g", 103, 6, [0x00, 0x78, 0x88, 0x88, 0x78, 0x08, 0x88, 0x70]),
              ("uni3042", 0x3042, 8, [0x20, 0xFC, 0x20, 0x7C, 0xAA, 0xB2, 0xA2, 0x44])]


def gray_rows(rows, depth):
    """Each set bit of a 1-bit row becomes a level that runs through every
    gray level of `depth` bits across the row; each row is written as hex."""
    top = (1 << depth) - 1
    out = []
    for row in rows:
        value = 0
        for column in range(8):
            level = (column * top // 7 + 1) if row & (0x80 >> column) else 0
            value = value << depth | min(level, top)
        out.append(value)
    return out


def bdf_font(depth=1):
    glyphs = [(name, code, advance, gray_rows(rows, depth) if depth > 1 else rows)
              for name, code, advance, rows in BDF_GLYPHS]
    size = "SIZE 8 75 75" + (" %d" % depth if depth > 1 else "")
    lines = ["STARTFONT 2.1", "FONT -zep-seed-medium-r-normal--8-80-75-75-c-80-iso10646-1", size,
             "FONTBOUNDINGBOX 8 8 0 -1", "STARTPROPERTIES 5", "FONT_ASCENT 7", "FONT_DESCENT 1",
             'CHARSET_REGISTRY "ISO10646"', 'CHARSET_ENCODING "1"', "DEFAULT_CHAR 32", "ENDPROPERTIES",
             "CHARS %d" % len(glyphs)]
    for name, code, advance, rows in glyphs:
        lines += ["STARTCHAR " + name, "ENCODING %d" % code, "SWIDTH %d 0" % (advance * 125), "DWIDTH %d 0" % advance]
        if rows:
            lines += ["BBX 8 8 0 -1", "BITMAP"] + ["%0*X" % (2 * depth, row) for row in rows]
        else:
            lines += ["BBX 0 0 0 0", "BITMAP"]
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


# One glyph for every ASCII character, an outline that renders at 20006 x 15782
# pixels at 16 pixels per em (one pixel a unit): measuring it must not cost a
# render per character, nor a render at all on a page it cannot fit.


def huge_outline_tables():
    glyphs = [b"", simple_glyph([box(0, 0, 20006, 15782)])]
    loca = struct.pack(">HHH", 0, 0, len(glyphs[1]) // 2)
    metrics = [(8, 0), (20006, 0)]
    maxp = maxp_table(len(glyphs), (4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0))
    return {
        "head": head_table(16, (0, 0, 20006, 15782)),
        "hhea": hhea_table(20006, len(metrics), 15782, 0),
        "hmtx": hmtx_table(metrics),
        "maxp": maxp,
        "cmap": cmap_table({code: 1 for code in range(0x20, 0x7F)}),
        "loca": loca,
        "glyf": glyphs[1],
        "name": name_table("Zep Huge"),
        "post": post_table(),
    }


def font_seeds():
    write("font", "tiny.ttf", sfnt(truetype_tables()))
    write("font", "tiny.otf", sfnt(cff_tables(), version=0x4F54544F))
    write("font", "tiny.ttc", collection(truetype_tables()))
    write("font", "tiny_bitmap_only.ttf", sfnt(bitmap_tables()))
    write("font", "tiny.bdf", bdf_font())
    # Gray strikes keep their depth in the monochrome mode too.
    for depth in (2, 4, 8):
        write("font", "tiny_gray%d.bdf" % depth, bdf_font(depth))
    write("font", "huge_outline.ttf", sfnt(huge_outline_tables()))


def character_ranges_seeds():
    write("character_ranges", "readme.txt", "U+0020-U+007E, U+00A0-U+00FF, U+3000-U+303F, U+4E00-U+9FFF, U+20AC")
    write("character_ranges", "edges.txt", "u+0 , U+10FFFF,U+10FFFF - U+10FFFF,U+000041")
    write("character_ranges", "bad.txt", "U+0041-U+0040, U+110000, U+1234567, U+, -U+41, U+41-, ,")


def preview_layout_seeds():
    write("preview_layout", "lines.txt", "AVATAR jump\r\nTO\rWA\n\nZ\tY\n")
    write("preview_layout", "marks.txt", "A" + "\u0301" * 200 + "\nj\u0301j\n")
    write("preview_layout", "utf16.txt", BOMS["utf16le"] + "AB\nCD".encode("utf-16-le"))
    write("preview_layout", "bad.txt", b"AB\nC\x80D\x00")


def bmfont_names_seeds():
    write("bmfont_names", "plain.bin", b"Zep Sans\x00font_00.png")
    write("bmfont_names", "invalid.bin", b"A\xe8(B\xff \x9b[2J\x00font_00.png")
    write("bmfont_names", "markup.bin", b"Q \"S\" & <C> x=1\tT\x7f\xef\xbf\xbf\x00pa\"ge=.png")
    write("bmfont_names", "cjk.bin", "源ノ角ゴシック \U0001F600".encode() + b"\x00\xe3\x81")


def effect_composition_seeds():
    # layer width, height; flags (outline, shadow, shadow of the outline,
    # bitmap format in bits 3-5, rows bottom first); bitmap width, rows;
    # its place x, y; outline radius; shadow dx, dy; blur radius; outline
    # and shadow colours; then the bitmap's bytes.
    ring = bytes([0, 64, 255, 255, 64, 0] * 6)
    write("effect_composition", "gray_outline_shadow.bin",
          bytes([15, 15, 0x07 | 3 << 3, 6, 6, 4, 4, 2, 2, 3, 3, 255, 0, 0, 0, 0, 128]) + ring)
    write("effect_composition", "mono_shifted_out.bin",
          bytes([8, 8, 0x03, 16, 4, 0xFC, 2, 1, 40, 0xD8, 0, 10, 20, 30, 40, 50, 60]) + b"\xaa\x55" * 8)
    write("effect_composition", "rgba_bottom_first.bin",
          bytes([20, 9, 0x46 | 4 << 3, 5, 5, 250, 1, 0, 1, 1, 16, 0, 0, 255, 255, 255, 0]) + bytes(range(100)))
    write("effect_composition", "gray4_glyph_only.bin",
          bytes([1, 48, 0x00 | 2 << 3, 3, 60, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + b"\xf0\x0f" * 60)


if __name__ == "__main__":
    effect_composition_seeds()
    character_ranges_seeds()
    preview_layout_seeds()
    bmfont_names_seeds()
    unicode_reader_seeds()
    shift_jis_seeds()
    config_parser_seeds()
    message_formatter_seeds()
    font_seeds()
