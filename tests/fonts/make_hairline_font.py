#!/usr/bin/env python3
"""Builds a small TrueType font whose underscore is a hairline no hinting keeps, for the hinting mend tests.

    make_hairline_font.py OUTPUT_FILE

The glyphs:
  _ (U+005F)  a contour of no height at 250 units: at 16 pixels it lies on
              a pixel's edge, so hinted, lightly hinted or not it covers no
              row of pixels (FreeType's bitmap box has no rows)
  A (U+0041)  a plain box, for comparison
  space       nothing to draw
Needs Debian's python3-fonttools; the output is deterministic.
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000


def box(left, bottom, right, top):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    glyphs = {
        ".notdef": TTGlyphPen(None).glyph(),
        "space": TTGlyphPen(None).glyph(),
        "A": box(50, 0, 550, 700),
        "underscore": box(50, 250, 550, 250),
    }
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x5F: "underscore"})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (600, 50) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Zep Hairline", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=0, modified=0)
    # The build may not have made the folder yet (Make does not make output folders).
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
