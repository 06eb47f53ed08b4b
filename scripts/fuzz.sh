#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz entry point for the given seconds (default 600), a few
# at a time. Each keeps its growing corpus in build/fuzz/corpus/<target>/ (started from the build's
# seeds and the inputs kept in tests/fuzz-regressions/<target>/) and its crash, leak, timeout and
# out-of-memory inputs in build/fuzz/findings/<target>/.
# FUZZ_JOBS sets how many run at once (default 4); further arguments name the targets to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
jobs="${FUZZ_JOBS:-4}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 4

root="$PWD/build/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$root"/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

# Input size caps that match the formats.
max_len() {
  case "$1" in
    rect_list|settings_file) echo 4096 ;;
    score_file) echo 6465 ;;
    demo_keys) echo 28804 ;;
    xfile_mesh|stage_run) echo 16384 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local target="$1"
  local corpus="$root/corpus/$target" findings="$root/findings/$target" log="$root/findings/$target.log"
  mkdir -p "$corpus" "$findings"
  local dict=() kept=()
  [ -f "fuzz/dict/$target.dict" ] && dict=(-dict="$PWD/fuzz/dict/$target.dict")
  [ -d "tests/fuzz-regressions/$target" ] && kept=("$PWD/tests/fuzz-regressions/$target")
  local status=0
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    "$root/fuzz/fuzz_$target" "$corpus" "$root/fuzz/seeds/$target" "${kept[@]}" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="$(max_len "$target")" \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  local cov
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    echo "$target: ok, $cov"
  else
    echo "$target: FAILED (exit $status, see $log), $cov"
  fi
  return "$status"
}

failed=0
running=0
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
