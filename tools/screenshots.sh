#!/usr/bin/env bash
# Takes a picture of each window of the test under a virtual X display.
#   bash tools/screenshots.sh [folder]     (default: build/screenshots)
# Needs a built tree (bash build.sh test or run) and Debian's xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build/screenshots}
xvfb-run -a -s "-screen 0 1600x1200x24" build/tools/geo-screenshots "$folder"
