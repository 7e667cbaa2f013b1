#!/usr/bin/env bash
# Builds `camp` (Release) and lets the autopilot play the whole game headless from a fresh data
# dir on seeds 1..5 (or the seeds given as arguments), then prints a table: seed, game seconds of
# the level-1 and level-2 victories ("-" when none came), frames, frames per wall second.
# CAMP_BUILD_DIR (default build/release) is the build folder, CAMP_JOBS (default 4) the build's
# parallel jobs, CAMP_SECONDS (default 7200) the upper bound of each play.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${CAMP_BUILD_DIR:-build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAMP_BENCH=OFF >/dev/null
cmake --build "$build" --target camp -j "${CAMP_JOBS:-4}" >/dev/null
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3 4 5)

work="$(mktemp -d "${TMPDIR:-/tmp}/camp-seeds-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The figures of a report ("v1 v2 frames wall result"): cmake reads the JSON (no other tool needed).
cat >"$work/row.cmake" <<'EOF'
include(${ROOT}/tests/scenarios/camp_trace.cmake)
file(READ ${REPORT} report)
milestone_time(v1 "${report}" victory "level 1")
milestone_time(v2 "${report}" victory "level 2")
if(v1 STREQUAL "")
  set(v1 "-")
endif()
if(v2 STREQUAL "")
  set(v2 "-")
endif()
string(JSON frames GET "${report}" frames)
string(JSON wall GET "${report}" wallSeconds)
string(JSON result GET "${report}" result)
message("${v1} ${v2} ${frames} ${wall} ${result}")
EOF

printf "%-5s %12s %12s %9s %14s  %s\n" seed "level 1 (s)" "level 2 (s)" frames "frames/wall s" result
for seed in "${seeds[@]}"; do
  "$build/app/camp" play --autopilot --headless --seed "$seed" --seconds "${CAMP_SECONDS:-7200}" \
    --data-dir "$work/data$seed" --report "$work/r$seed.json" >"$work/out$seed.txt"
  cmake -DROOT="$PWD" -DREPORT="$work/r$seed.json" -P "$work/row.cmake" 2>&1 | awk -v seed="$seed" '{
    v1 = $1 == "-" ? "-" : sprintf("%.1f", $1); v2 = $2 == "-" ? "-" : sprintf("%.1f", $2)
    printf "%-5s %12s %12s %9s %14.0f  %s\n", seed, v1, v2, $3, ($4 > 0 ? $3 / $4 : 0), $5 }'
done
