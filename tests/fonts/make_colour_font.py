#!/usr/bin/env python3
"""Builds a small TrueType font of layered colour glyphs (COLR version 0 with a CPAL palette), for the colour tests.

    make_colour_font.py OUTPUT_FILE [--layers-outside | --gradient]

The glyphs, 1000 units per em, every layer a rectangle so that each pixel's colour is known:
  A (U+0041)  a red square (100..900 by 0..800) under a blue one (300..700 by 200..600)
  B (U+0042)  one green square (100..900 by 0..800) at half opacity, for straight against premultiplied alpha
  C (U+0043)  a plain outline square (100..900 by 0..800) with no colour layers: a text glyph of a colour font
  D (U+0044)  a red square under a smaller one in the text colour (palette index 0xFFFF)
  E (U+0045)  300 layers, alternately red and blue squares: more than a glyph drawn in colour may have
  space       nothing to draw
With --layers-outside, A's second layer names glyph 60000, past the end of the font, as a damaged or hostile font
would. With --gradient, the table is COLR version 1 and F (U+0046), its outline a square, is painted with a
linear gradient, which FreeType gives as a paint graph it does not draw. Needs Debian's python3-fonttools; the output is deterministic.
"""

import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNITS_PER_EM = 1000
FOREGROUND = 0xFFFF
OUTSIDE_GLYPH = 60000
MANY_LAYERS = 300

# Palette 0, in CPAL's order (red, green, blue, alpha); colorLib takes them as fractions.
RED = (1.0, 0.0, 0.0, 1.0)
BLUE = (0.0, 0.0, 1.0, 1.0)
HALF_GREEN = (0.0, 128 / 255, 0.0, 128 / 255)


def rectangle(left, bottom, right, top):
    # Clockwise, as TrueType outlines are wound.
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def glyph_outlines():
    outer = rectangle(100, 0, 900, 800)
    inner = rectangle(300, 200, 700, 600)
    return {".notdef": empty(), "space": empty(), "A": outer, "B": outer, "C": outer, "D": outer, "E": outer, "F": outer,
            "outer": rectangle(100, 0, 900, 800), "inner": inner}


def gradient_paint():
    """A COLR version 1 paint graph: the outer square filled with a gradient from red to blue under the inner one in
    blue, two layers of a PaintColrLayers (FreeType 2.12 finds no paint in a table without a layer list)."""
    return (1, [{  # PaintColrLayers
        "Format": 10,  # PaintGlyph
        "Glyph": "outer",
        "Paint": {
            "Format": 4,  # PaintLinearGradient
            "ColorLine": {"ColorStop": [{"StopOffset": 0.0, "PaletteIndex": 0, "Alpha": 1.0},
                                        {"StopOffset": 1.0, "PaletteIndex": 1, "Alpha": 1.0}]},
            "x0": 100, "y0": 0, "x1": 900, "y1": 0, "x2": 100, "y2": 800,
        },
    }, {
        "Format": 10,  # PaintGlyph
        "Glyph": "inner",
        "Paint": {"Format": 2, "PaletteIndex": 1, "Alpha": 1.0},  # PaintSolid
    }])


def point_layer_outside(path):
    """Rewrites the glyph id of the last layer record of COLR in place (v0: numBaseGlyphRecords, offsets, then
    layer records of glyph id and palette index, two uint16 each)."""
    font = TTFont(path)
    font.close()
    with open(path, "r+b") as stream:
        data = bytearray(stream.read())
        directory_count = struct.unpack(">H", data[4:6])[0]
        for entry in range(directory_count):
            record = 12 + 16 * entry
            tag, _, offset, _ = struct.unpack(">4sIII", data[record:record + 16])
            if tag != b"COLR":
                continue
            layers_offset, = struct.unpack(">I", data[offset + 8:offset + 12])
            first_layer = offset + layers_offset
            # A's layers come first: base glyph records are sorted by glyph id and A is the lowest.
            struct.pack_into(">H", data, first_layer + 4, OUTSIDE_GLYPH)
        stream.seek(0)
        stream.write(data)


def main():
    arguments = sys.argv[1:]
    layers_outside = "--layers-outside" in arguments
    gradient = "--gradient" in arguments
    paths = [argument for argument in arguments if argument not in ("--layers-outside", "--gradient")]
    if len(paths) != 1:
        sys.exit(__doc__)
    output = paths[0]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    glyphs = glyph_outlines()
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0x44: "D", 0x45: "E", 0x46: "F"})
    builder.setupGlyf(glyphs)
    # Each left side bearing is the outline's own left edge, where TrueType expects it.
    builder.setupHorizontalMetrics({name: (300 if name in (".notdef", "space") else 1000,
                                           300 if name == "inner" else 100 if name not in (".notdef", "space") else 0)
                                    for name in glyphs})
    builder.setupHorizontalHeader(ascent=900, descent=-200)
    builder.setupNameTable({"familyName": "Zep Colour", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=900, sTypoDescender=-200, usWinAscent=900, usWinDescent=200)
    builder.setupPost()
    builder.setupCPAL([[RED, BLUE, HALF_GREEN]])
    layers = {
        "A": [("outer", 0), ("inner", 1)],
        "B": [("outer", 2)],
        "D": [("outer", 0), ("inner", FOREGROUND)],
        "E": [("outer" if layer % 2 == 0 else "inner", layer % 2) for layer in range(MANY_LAYERS)],
    }
    if gradient:
        layers["F"] = gradient_paint()
    builder.setupCOLR(layers, version=None if gradient else 0)
    builder.save(output)
    if layers_outside:
        point_layer_outside(output)


if __name__ == "__main__":
    main()
