#!/usr/bin/env bash
# Sets up, builds, and plays the walking scene headless for a few seconds with the autopilot on
# the stick, printing where the player went.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAMP_TESTS=OFF -DCAMP_BENCH=OFF
cmake --build build/release --target camp
build/release/app/camp play --headless --autopilot --seconds 6 "$@"
