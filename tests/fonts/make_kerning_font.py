#!/usr/bin/env python3
"""Builds two small TrueType fonts that kern the same few glyphs, for the kerning tests.

    make_kerning_font.py OUTPUT_DIRECTORY

writes into OUTPUT_DIRECTORY:
  kerning_gpos.ttf     kerning in a GPOS `kern` feature only (no legacy `kern` table)
  kerning_gpos.txt     the pairs it kerns
  kerning_legacy.ttf   kerning in a legacy `kern` table only (no GPOS)
  kerning_legacy.txt   the pairs it kerns

Each .txt file holds a line "unitsPerEm N", then one line per kerned pair:
the two code points in hex and how far, in font units, the kerning moves the
second glyph along the line relative to the first. The tests scale these
themselves. Needs Debian's python3-fonttools; the output is deterministic.
"""

import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

UNITS_PER_EM = 1000

# Glyph name, code point, advance width.
GLYPHS = [
    ("space", 0x20, 250),
    ("A", 0x41, 600),
    ("N", 0x4E, 650),
    ("T", 0x54, 550),
    ("V", 0x56, 600),
    ("a", 0x61, 500),
    ("o", 0x6F, 520),
    ("period", 0x2E, 240),
    ("hyphen", 0x2D, 300),
    ("acutecomb", 0x301, 0),
]
CODE = {name: code for name, code, _ in GLYPHS}
# The soft hyphen, which HarfBuzz skips between two glyphs it kerns, shares
# the hyphen's glyph (as in many fonts) and so its kerning.
SOFT_HYPHEN = 0xAD

# The GPOS kerning. At 10 pixels per em the amounts are units / 100, which
# puts several of them on a half pixel: rounding goes away from zero.
GPOS_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@Round = [o a];
@Slanted = [A V];
feature kern {
    pos V A -150;          # -1.5 px at 10 px: -2
    pos A V 50;            # +0.5 px: +1
    pos o T 45;            # +0.45 px: 0, left out at 10 px
    pos period V -80;      # the period kerns with nothing else
    pos hyphen <0 0 0 0> T <-40 0 -40 0>;  # moves the second glyph, not the first advance
    pos T @Round -50;      # class pairs: T o and T a, -0.5 px: -1
    pos @Slanted period -149;  # A. and V. (A and V also have pairs of their own), -1.49 px: -1
    pos @Round T 20;       # beside the rule above: A and V meet T with 0, skipping a soft hyphen between
} kern;
"""
# What GPOS_FEATURES does to each pair: the second glyph's move in units.
GPOS_PAIRS = {
    ("V", "A"): -150,
    ("A", "V"): 50,
    ("period", "V"): -80,
    ("hyphen", "T"): -40,
    ("T", "o"): -50,
    ("T", "a"): -50,
    ("A", "period"): -149,
    ("V", "period"): -149,
    ("o", "T"): 45,  # the glyph pair comes first; the class pair below it does not apply
    ("a", "T"): 20,
}

# The legacy table: odd amounts, which HarfBuzz splits between the two
# glyphs, and the (soft) hyphen, which HarfBuzz skips between two glyphs.
LEGACY_PAIRS = {
    ("V", "A"): -151,
    ("A", "V"): 51,
    ("T", "o"): -75,
    ("period", "V"): -25,
    ("hyphen", "V"): -33,
}
# Also in the legacy table, left out of the list: a combining mark as the
# first glyph, which HarfBuzz skips between two glyphs too, and whose advance
# (with its share of the kerning) it then moves into the mark's offset.
LEGACY_MARK_PAIRS = {
    ("acutecomb", "V"): -60,
}


def box_glyph(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((max(60, width - 50), 700))
    pen.lineTo((max(60, width - 50), 0))
    pen.closePath()
    return pen.glyph()


def build_font(family):
    names = [".notdef"] + [name for name, _, _ in GLYPHS]
    widths = {".notdef": 500, **{name: width for name, _, width in GLYPHS}}
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({SOFT_HYPHEN: "hyphen", **{code: name for name, code, _ in GLYPHS}})
    builder.setupGlyf({name: box_glyph(widths[name]) for name in names})
    builder.setupHorizontalMetrics({name: (widths[name], 50) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    return builder


def legacy_kern_table():
    subtable = KernTable_format_0()
    subtable.version = 0
    subtable.format = 0
    subtable.coverage = 1  # horizontal kerning
    subtable.tupleIndex = 0
    subtable.kernTable = {**LEGACY_PAIRS, **LEGACY_MARK_PAIRS}
    table = newTable("kern")
    table.version = 0
    table.kernTables = [subtable]
    return table


def write_pairs(path, pairs):
    by_code = {}
    for (first, second), units in pairs.items():
        for first_code in [CODE[first]] + ([SOFT_HYPHEN] if first == "hyphen" else []):
            for second_code in [CODE[second]] + ([SOFT_HYPHEN] if second == "hyphen" else []):
                by_code[(first_code, second_code)] = units
    with open(path, "w", encoding="ascii") as out:
        out.write("unitsPerEm %d\n" % UNITS_PER_EM)
        for (first, second), units in sorted(by_code.items()):
            out.write("%04X %04X %d\n" % (first, second, units))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_kerning_font.py OUTPUT_DIRECTORY")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)

    gpos = build_font("Kerning GPOS")
    addOpenTypeFeaturesFromString(gpos.font, GPOS_FEATURES)
    gpos.save(os.path.join(directory, "kerning_gpos.ttf"))
    write_pairs(os.path.join(directory, "kerning_gpos.txt"), GPOS_PAIRS)

    legacy = build_font("Kerning Legacy")
    legacy.font["kern"] = legacy_kern_table()
    legacy.save(os.path.join(directory, "kerning_legacy.ttf"))
    write_pairs(os.path.join(directory, "kerning_legacy.txt"), LEGACY_PAIRS)


if __name__ == "__main__":
    main()
