#!/usr/bin/env bash
# Makes the Windows icon assets/geography-test.ico from the globe's two PNGs
# (drawn by tools/make_pictures.sh): 256 and 48 pixels as drawn, 32 and 16
# scaled down from the 48. Run it again after the PNGs change, and commit
# the icon; the build only reads it.
#
# Needs ImageMagick (Debian: imagemagick).
#
# Usage: tools/make_icon.sh
set -euo pipefail

assets=$(cd "$(dirname "${BASH_SOURCE[0]}")/../assets" && pwd)
command -v convert >/dev/null || { echo "make_icon: 'convert' is missing (imagemagick)" >&2; exit 1; }

convert "$assets/icon-256.png" "$assets/icon-48.png" \
    "(" "$assets/icon-48.png" -resize 32x32 ")" \
    "(" "$assets/icon-48.png" -resize 16x16 ")" \
    "$assets/geography-test.ico"
identify "$assets/geography-test.ico"
