#!/usr/bin/env bash
# Sets up, builds, and plays the game headless for a few seconds, printing what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAMP_TESTS=OFF -DCAMP_BENCH=OFF
cmake --build build/release --target camp
build/release/app/camp play --headless --seconds 5 "$@"
