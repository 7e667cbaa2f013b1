#!/usr/bin/env bash
# Sets up, builds with sanitizers, and runs every test through ctest; then a short smoke run of
# each fuzz target (scripts/fuzz.sh; CAMP_FUZZ_SECONDS, default 20, 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCAMP_SANITIZE=ON -DCAMP_BENCH=OFF
cmake --build build/debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"
seconds="${CAMP_FUZZ_SECONDS:-20}"
if [ "$seconds" != 0 ]; then
  for target in scene scenario prefs; do scripts/fuzz.sh "$target" "$seconds"; done
fi
