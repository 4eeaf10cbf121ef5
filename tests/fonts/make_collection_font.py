#!/usr/bin/env python3
"""Builds a small TrueType collection whose faces differ, and a fontconfig
configuration that knows only it, for the face choice and family name tests.

    make_collection_font.py OUTPUT_DIRECTORY

writes into OUTPUT_DIRECTORY:
  faces.ttc        three faces, families "Zep Test Face 0", "Zep Test Face 1"
                   and "Zep Test Face 2"; in face N the glyph of "A" is a box
                   of N + 1 columns of ink (so each face draws differently),
                   and every face maps "A", "B" and the space
  fonts.conf       a fontconfig configuration whose only font directory is
                   OUTPUT_DIRECTORY/fontconfig-fonts (holding a copy of
                   faces.ttc and variable.ttf) and whose cache lies beside it,
                   so that a test setting FONTCONFIG_FILE to it never sees the
                   machine's fonts
  variable.ttf     a variable font, family "Zep Test Variable", one weight
                   axis and the named instances "Thin" and "Black", which
                   fontconfig numbers as faces with the instance in the high
                   bits of the index

Needs Debian's python3-fonttools; the output is deterministic.
"""

import os
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.ttCollection import TTCollection

UNITS_PER_EM = 1000
FACE_COUNT = 3


def box(pen, left, bottom, right, top):
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()


def glyph_of_columns(columns):
    """Ink in `columns` vertical bars, 100 units wide, 50 apart."""
    pen = TTGlyphPen(None)
    for column in range(columns):
        left = 50 + column * 150
        box(pen, left, 0, left + 100, 700)
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build_face(index):
    family = "Zep Test Face %d" % index
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    order = [".notdef", "space", "A", "B"]
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B"})
    glyphs = {
        ".notdef": empty_glyph(),
        "space": empty_glyph(),
        "A": glyph_of_columns(index + 1),
        "B": glyph_of_columns(1),
    }
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (600, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=0, modified=0)
    return builder.font


def build_variable_font():
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    order = [".notdef", "space", "A"]
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    builder.setupGlyf({".notdef": empty_glyph(), "space": empty_glyph(), "A": glyph_of_columns(1)})
    builder.setupHorizontalMetrics({name: (600, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Zep Test Variable", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=0, modified=0)
    builder.setupFvar(
        axes=[("wght", 100, 400, 900, "Weight")],
        instances=[
            {"location": {"wght": 100}, "stylename": "Thin"},
            {"location": {"wght": 900}, "stylename": "Black"},
        ],
    )
    builder.setupGvar({})
    return builder.font


FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    output = os.path.abspath(sys.argv[1])
    os.makedirs(output, exist_ok=True)
    collection = TTCollection()
    collection.fonts = [build_face(index) for index in range(FACE_COUNT)]
    path = os.path.join(output, "faces.ttc")
    collection.save(path)
    fonts = os.path.join(output, "fontconfig-fonts")
    os.makedirs(fonts, exist_ok=True)
    shutil.copyfile(path, os.path.join(fonts, "faces.ttc"))
    variable = os.path.join(output, "variable.ttf")
    build_variable_font().save(variable)
    shutil.copyfile(variable, os.path.join(fonts, "variable.ttf"))
    with open(os.path.join(output, "fonts.conf"), "w", encoding="utf-8") as conf:
        conf.write(FONTS_CONF.format(fonts=fonts, cache=os.path.join(output, "fontconfig-cache")))


if __name__ == "__main__":
    main()
