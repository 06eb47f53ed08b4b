#!/usr/bin/env bash
# Rewrites the golden replay files (tests/scenes/golden/*.txt: one line per frame of each attract
# demo and of the six-stage bot play) from what the current code plays.
#
#   scripts/update-replay-goldens.sh [preset]     preset: debug (default), release or asan-ubsan
#
# It builds the preset and runs the replay tests (ctest label "replay") with Q7_UPDATE_GOLDEN=1,
# which makes them write their golden files instead of comparing. Run it only after a change that
# alters a replay on purpose, read the diff it prints, and name this script in the commit message.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j 4
Q7_UPDATE_GOLDEN=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ctest --preset "$preset" -j 4 -L '^replay$'
git --no-pager diff --stat -- tests/scenes/golden
