#!/usr/bin/env bash
# Sets up, builds, and plays the camp level (the project's first scene): in a window where there is a display (until it is
# closed), else headless: the autopilot plays two minutes of game time and the
# summary (milestones, holdings) is printed. Arguments go to `camp play`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAMP_TESTS=OFF -DCAMP_BENCH=OFF
cmake --build build/release --target camp
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/release/app/camp play "$@"
else
  build/release/app/camp play --headless --autopilot --seconds 120 "$@"
fi
