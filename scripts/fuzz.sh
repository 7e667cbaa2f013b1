#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs one of them:
#   scripts/fuzz.sh TARGET SECONDS      TARGET: scene, scenario, prefs or save (or fuzz_scene, ...)
#   scripts/fuzz.sh all SECONDS         each target in turn
# The corpus grows in build/fuzz/corpus/TARGET, seeded from the shipped files; crashes, leaks and
# timeouts are written to build/fuzz/findings/TARGET. Exit status is the fuzzer's (0: nothing found).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2; exit 2; }
target="${1#fuzz_}"
seconds="$2"
jobs="${CAMP_JOBS:-4}"
# The targets write their data dirs under $TMPDIR: on a memory file system every flush is free,
# which makes the store's target about fifteen times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAMP_FUZZ=ON \
  -DCAMP_TESTS=OFF -DCAMP_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

# N copies of a text.
repeat() { printf "%${2}s" "" | sed "s/ /$1/g"; }

# The shipped files, and one input nested 100,000 deep so the mutations start from there too.
seed() {
  local dir="build/fuzz/corpus/$1"
  mkdir -p "$dir"
  local open close
  open="$(repeat '[' 100000)" close="$(repeat ']' 100000)"
  case "$1" in
    scene)
      cp assets/scenes/*.scene.json "$dir"/
      printf '{"objects": [{"components": [{"type": "Transform", "x": %s1%s}]}]}' "$open" "$close" >"$dir/deep.json" ;;
    scenario)
      cp tests/scenarios/*.run.json tests/scenarios/refused/*.run.json tests/scenarios/hostile/*.run.json "$dir"/
      printf '{"scene": "scenes/demo", "prefs": {"a": %s1%s}}' "$open" "$close" >"$dir/deep.json" ;;
    prefs)
      cp fuzz/seeds/prefs/* "$dir"/
      printf '{"a": %s1%s}' "$open" "$close" >"$dir/deep.json" ;;
    save)
      cp fuzz/seeds/save/* "$dir"/
      printf '{"CollectiblesData": %s1%s}' "$open" "$close" >"$dir/deep.json" ;;
  esac
}

run() {
  local name="$1"
  seed "$name"
  mkdir -p "build/fuzz/findings/$name"
  echo "fuzz_$name: $seconds s"
  # Inputs up to 1 MB so that deep nesting is reached; 10 s for one input counts as a hang.
  local log="build/fuzz/findings/$name/last-run.log" status=0
  "build/fuzz/fuzz/fuzz_$name" "build/fuzz/corpus/$name" -max_total_time="$seconds" -max_len=1048576 \
    -timeout=10 -rss_limit_mb=4096 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$name/" >"$log" 2>&1 || status=$?
  grep -E "^(#[0-9]+ +DONE|Done |stat::number_of_executed_units|stat::peak_rss|SUMMARY|==[0-9]+==ERROR|artifact_prefix|Test unit written)" "$log" || true
  [ "$status" -eq 0 ] || echo "fuzz_$name: FOUND A FAULT (exit $status); see $log"
  return "$status"
}

case "$target" in
  all) for t in scene scenario prefs save; do run "$t"; done ;;
  scene|scenario|prefs|save) run "$target" ;;
  *) echo "fuzz.sh: unknown target '$1' (scene, scenario, prefs, save or all)" >&2; exit 2 ;;
esac
