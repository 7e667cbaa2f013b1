#!/usr/bin/env bash
# Sets up, builds with sanitizers, and runs every test through ctest (the window's tests need a
# display: without one, ctest runs inside a virtual X server, Xvfb); then a short smoke run of
# each fuzz target (scripts/fuzz.sh; CAMP_FUZZ_SECONDS, default 20, 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# -g1: line tables only, enough for the sanitizers' stack traces, and a fifth less disk than -g.
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCAMP_SANITIZE=ON -DCAMP_BENCH=OFF
cmake --build build/debug
export CAMP_REQUIRE_DISPLAY=1 SDL_AUDIODRIVER=dummy
run_tests=(ctest --test-dir build/debug --output-on-failure -j "$(nproc)")
if [ -n "${DISPLAY:-}" ]; then
  "${run_tests[@]}"
else
  # A server number of our own (searched from a per-process start) so that concurrent runs on a
  # shared machine do not meet on the same display.
  xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x1024x24" "${run_tests[@]}"
fi
seconds="${CAMP_FUZZ_SECONDS:-20}"
if [ "$seconds" != 0 ]; then
  for target in scene scenario prefs save; do scripts/fuzz.sh "$target" "$seconds"; done
fi
