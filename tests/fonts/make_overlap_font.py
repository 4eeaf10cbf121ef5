#!/usr/bin/env python3
"""Builds a small TrueType font whose glyphs have overlapping contours, for the distance field tests.

    make_overlap_font.py OUTPUT_FILE

The glyphs, each filled by the non-zero rule as every renderer fills them:
  A (U+0041)  two squares that overlap in a corner, wound the same way: the
              shared corner is inside, and the edges of each square that run
              through the other are no outline at all
  B (U+0042)  a bow tie: one contour that crosses itself in the middle, its
              two lobes wound in opposite directions and both filled
  C (U+0043)  a square with a smaller square lying wholly inside it, wound
              the same way: one solid square
  space       nothing to draw
Needs Debian's python3-fonttools; the output is deterministic.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000


def contour(pen, points):
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def square(pen, left, bottom, side):
    # Clockwise, as TrueType outlines are wound.
    contour(pen, [(left, bottom), (left, bottom + side), (left + side, bottom + side), (left + side, bottom)])


def overlapping_squares():
    pen = TTGlyphPen(None)
    square(pen, 100, 0, 500)
    square(pen, 350, 250, 500)
    return pen.glyph()


def bow_tie():
    pen = TTGlyphPen(None)
    contour(pen, [(100, 0), (100, 700), (800, 0), (800, 700)])
    return pen.glyph()


def nested_squares():
    pen = TTGlyphPen(None)
    square(pen, 100, 0, 700)
    square(pen, 300, 200, 300)
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    glyphs = {".notdef": empty(), "space": empty(), "A": overlapping_squares(), "B": bow_tie(), "C": nested_squares()}
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C"})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (950 if name in "ABC" else 300, 100) for name in glyphs})
    builder.setupHorizontalHeader(ascent=900, descent=-200)
    builder.setupNameTable({"familyName": "Zep Overlap", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=900, sTypoDescender=-200, usWinAscent=900, usWinDescent=200)
    builder.setupPost()
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
