#!/usr/bin/env python3
"""Builds fonts whose kerning reaches every glyph, for timing the kerning's worst case.

    make_hostile_kerning_font.py dense|legacy|single|repeated|distinct GLYPHS OUTPUT.ttf [spread|LOOKUPS]

GLYPHS box glyphs are mapped to U+4E00 onwards (one script, so every pair is
shaped in one group), or with "spread" to letters spread evenly over
U+0100..U+1FFFF (about a hundred scripts, each a group of its own), and
their kerning reaches every one of them:
  dense   a GPOS kern feature with class pairs: every ordered pair kerns
  legacy  a legacy kern table only, each glyph kerning with the next one:
          HarfBuzz cannot tell such a table's reach, so every pair is measured
  single  a GPOS kern feature that moves every glyph on its own
  repeated  a GPOS kern feature of LOOKUPS lookups (3000 unless given), all
          alike and sharing one 32-byte class pair subtable by which every
          pair kerns: HarfBuzz applies every one of them to each text
  distinct  the same, but each lookup's flags differ (a mark attachment
          type, skipping ligatures or marks, of which the font has none), so
          that the lookups differ although they kern alike; at most 1024
Needs Debian's python3-fonttools.
"""

import struct
import sys
import unicodedata

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

FIRST_CODE = 0x4E00


def box_glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 800))
    pen.lineTo((900, 800))
    pen.lineTo((900, 0))
    pen.closePath()
    return pen.glyph()


def spread_codes(count):
    letters = [code for code in range(0x100, 0x20000) if unicodedata.category(chr(code)) in ("Lu", "Ll", "Lo")]
    return letters[::max(1, len(letters) // count)][:count]


def repeated_kern_gpos(glyph_count, lookups, distinct):
    """A GPOS table whose kern feature lists `lookups` lookups that all point
    at one pair subtable in which every pair of glyphs kerns by -50 units; the
    lookups are alike byte for byte unless `distinct`. Written by hand because
    fontTools would merge the alike lookups into one."""
    def u16(*values):
        return struct.pack(">%dH" % len(values), *values)

    # ScriptList: DFLT, its default language system using feature 0.
    script_list = u16(1) + b"DFLT" + u16(8) + u16(4, 0) + u16(0, 0xFFFF, 1, 0)
    feature_list = u16(1) + b"kern" + u16(8) + u16(0, lookups) + u16(*range(lookups))
    # PairPos format 2: the coverage holds every glyph but .notdef in one
    # range, both class definitions put every glyph in class 0, whose one pair
    # moves the first glyph's advance.
    coverage = u16(2, 1, 1, glyph_count, 0)
    class_def = u16(2, 0)
    head_size = 18
    pair_pos = (u16(2, head_size, 4, 0, head_size + len(coverage), head_size + len(coverage), 1, 1) +
                struct.pack(">h", -50) + coverage + class_def)
    # LookupList: every lookup alike, pointing past the last one to the shared subtable.
    list_size = 2 + 2 * lookups
    lookup_size = 8
    lookup_list = u16(lookups, *(list_size + i * lookup_size for i in range(lookups)))
    for i in range(lookups):
        flags = ((i % 256) << 8 | ((i // 256) % 4) << 2) if distinct else 0
        lookup_list += u16(2, flags, 1, lookup_size * (lookups - i))
    lookup_list += pair_pos
    header_size = 10
    gpos = u16(1, 0, header_size, header_size + len(script_list),
               header_size + len(script_list) + len(feature_list))
    table = DefaultTable("GPOS")
    table.data = gpos + script_list + feature_list + lookup_list
    return table


def main():
    kinds = ("dense", "legacy", "single", "repeated", "distinct")
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in kinds:
        sys.exit("usage: make_hostile_kerning_font.py dense|legacy|single|repeated|distinct GLYPHS OUTPUT.ttf "
                 "[spread|LOOKUPS]")
    kind, count, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    names = ["g%d" % i for i in range(count)]
    spread = sys.argv[4:] == ["spread"]
    codes = spread_codes(count) if spread else range(FIRST_CODE, FIRST_CODE + count)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef"] + names)
    builder.setupCharacterMap(dict(zip(codes, names)))
    glyph = box_glyph()
    builder.setupGlyf({name: glyph for name in [".notdef"] + names})
    builder.setupHorizontalMetrics({name: (1000, 100) for name in [".notdef"] + names})
    builder.setupHorizontalHeader(ascent=880, descent=-120)
    builder.setupNameTable({"familyName": "Hostile " + kind, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    builder.setupPost()
    if kind == "legacy":
        subtable = KernTable_format_0()
        subtable.version, subtable.format, subtable.coverage, subtable.tupleIndex = 0, 0, 1, 0
        subtable.kernTable = {(names[i], names[(i + 1) % count]): -100 for i in range(count)}
        table = newTable("kern")
        table.version = 0
        table.kernTables = [subtable]
        builder.font["kern"] = table
    elif kind in ("repeated", "distinct"):
        lookups = int(sys.argv[4]) if sys.argv[4:] and not spread else 3000
        builder.font["GPOS"] = repeated_kern_gpos(count, lookups, kind == "distinct")
    else:
        even = " ".join(names[0::2])
        odd = " ".join(names[1::2])
        rules = ("pos @Even @Even -10; pos @Even @Odd -20; pos @Odd @Even -30; pos @Odd @Odd -40;"
                 if kind == "dense" else "pos [@Even @Odd] -50;")
        addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\n@Even = [%s];\n@Odd = [%s];\n"
                                      "feature kern { %s } kern;\n" % (even, odd, rules))
    builder.save(output)


if __name__ == "__main__":
    main()
