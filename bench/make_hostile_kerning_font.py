#!/usr/bin/env python3
"""Builds fonts whose kerning reaches every glyph, for timing the kerning's worst case.

    make_hostile_kerning_font.py dense|legacy|single GLYPHS OUTPUT.ttf [spread]

GLYPHS box glyphs are mapped to U+4E00 onwards (one script, so every pair is
shaped in one group), or with "spread" to letters spread evenly over
U+0100..U+1FFFF (about a hundred scripts, each a group of its own), and
their kerning reaches every one of them:
  dense   a GPOS kern feature with class pairs: every ordered pair kerns
  legacy  a legacy kern table only, each glyph kerning with the next one:
          HarfBuzz cannot tell such a table's reach, so every pair is measured
  single  a GPOS kern feature that moves every glyph on its own
Needs Debian's python3-fonttools.
"""

import sys
import unicodedata

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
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


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("dense", "legacy", "single"):
        sys.exit("usage: make_hostile_kerning_font.py dense|legacy|single GLYPHS OUTPUT.ttf [spread]")
    kind, count, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    names = ["g%d" % i for i in range(count)]
    codes = spread_codes(count) if sys.argv[4:] == ["spread"] else range(FIRST_CODE, FIRST_CODE + count)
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
