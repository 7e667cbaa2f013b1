#!/usr/bin/env bash
# Sets up, builds, and plays the walking scene: in a window where there is a display (until it is
# closed), else headless for a few seconds with the autopilot on the stick, printing where the
# player went. Arguments go to `camp play`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAMP_TESTS=OFF -DCAMP_BENCH=OFF
cmake --build build/release --target camp
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/release/app/camp play "$@"
else
  build/release/app/camp play --headless --autopilot --seconds 6 "$@"
fi
