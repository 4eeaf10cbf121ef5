#!/usr/bin/env python3
"""Builds a font of colour bitmap strikes (sbix, PNG images) and no outlines, with one huge strike, for the tests
of bounded work.

    make_strike_font.py OUTPUT_FILE

One strike of 4096 pixels per em, 1000 units per em, every advance 1000 units:
  A (U+0041)  a 4096 x 4096 image, all opaque red: a huge strike a bake scales down to its size
  B (U+0042)  an image whose header says 30000 x 30000 pixels (3.6 GB decoded) over a few bytes of data, as a
              damaged or hostile font would hold: a strike image too large to decode
  space       no image
Needs Debian's python3-fonttools; the output is deterministic.
"""

import os
import struct
import sys
import zlib

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.sbixGlyph import Glyph
from fontTools.ttLib.tables.sbixStrike import Strike

UNITS_PER_EM = 1000
PPEM = 4096


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows):
    """A PNG of 8-bit RGBA; `rows` is the zlib stream of its filtered rows."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b"")


def red_square(side):
    row = b"\x00" + b"\xff\x00\x00\xff" * side
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    return png(side, side, data)


def bomb():
    # The header's size, and the start of rows that never come.
    return png(30000, 30000, zlib.compress(b"\x00" * 64))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    output = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    order = [".notdef", "space", "A", "B"]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B"})
    builder.setupHorizontalMetrics({name: (UNITS_PER_EM, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Zep Strikes", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00005000
    maxp.numGlyphs = len(order)
    builder.font["maxp"] = maxp
    strike = Strike(ppem=PPEM, resolution=72)
    strike.glyphs["A"] = Glyph(glyphName="A", graphicType="png ", originOffsetX=0, originOffsetY=0,
                               imageData=red_square(PPEM))
    strike.glyphs["B"] = Glyph(glyphName="B", graphicType="png ", originOffsetX=0, originOffsetY=0, imageData=bomb())
    sbix = newTable("sbix")
    sbix.version = 1
    sbix.flags = 1
    sbix.strikes = {PPEM: strike}
    builder.font["sbix"] = sbix
    builder.font.save(output)


if __name__ == "__main__":
    main()
