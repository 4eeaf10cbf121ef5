#!/usr/bin/env python3
"""Cuts a few emoji out of Noto Color Emoji (a font of colour bitmap strikes, CBDT/CBLC), for the colour tests.

    make_emoji_subset.py SOURCE_FONT OUTPUT_FILE

Keeps the emoji below, which neither DejaVu Sans nor IPAGothic has, with their one strike (109 pixels per em), so
that a bake with either as the main font takes them from the subset. Needs Debian's python3-fonttools and
fonts-noto-color-emoji; the output is deterministic.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# rocket, thumbs up, party popper, sushi, cherry blossom, fire, video game, robot
EMOJI = [0x1F680, 0x1F44D, 0x1F389, 0x1F363, 0x1F338, 0x1F525, 0x1F3AE, 0x1F916]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    options = subset.Options()
    options.layout_features = []  # no sequences: the characters alone
    options.name_IDs = ["*"]
    options.notdef_outline = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=EMOJI)
    subsetter.subset(font)
    font.save(output)


if __name__ == "__main__":
    main()
