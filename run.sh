#!/usr/bin/env bash
# Builds the game (release) and starts it: in the sample game folder, or in the data folder given.
# The programs and the decoder library stay in the build; the data folder gets only what the game writes.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
if [ $# -gt 1 ]; then echo "usage: $0 [DATA_FOLDER]" >&2; exit 2; fi
if [ $# -eq 1 ]; then
  [ -d "$1" ] || { echo "$0: no such folder: $1" >&2; exit 2; }
  data="$(cd "$1" && pwd)"
fi
cd "$root"
scripts/install-deps.sh
cmake --preset release >/dev/null
if [ $# -eq 0 ]; then
  cmake --build --preset release --target game_folder
  cd build/game
  exec ./Q7System
fi
cmake --build --preset release --target Q7System keyconfig qzvorbis
cd "$data"
exec "$root/build/release/Q7System"
