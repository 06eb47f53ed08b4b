#!/usr/bin/env bash
# Builds the game (release) with the sample data set and starts it in its game folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target game_folder
cd build/game
exec ./Q7System
