#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then the unit and replay tests under address and UB
# sanitizers, the tests that start threads under the thread sanitizer, and last the replay tests and a short
# benchmark run in the release build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

# A private X server for the tests that need a display.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
# -noreset: a server that resets when its last client leaves refuses the next one while it does.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 600); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cmake --preset debug
cmake --build --preset debug
ctest --preset debug

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
ctest --preset asan-ubsan

cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan

# The replays match their golden files in the optimised build too; the benchmarks build and run
# once at a small count (their figures are printed, never checked).
cmake --preset release
cmake --build --preset release
ctest --preset release -L '^replay$'
bench="$PWD/build/release/bench"
bench_dir=$(mktemp -d)
(cd "$bench_dir" && "$bench/bench_draw_sprites" --smoke && SDL_VIDEODRIVER=offscreen "$bench/bench_stage_frames" --smoke)
rm -rf "$bench_dir"
