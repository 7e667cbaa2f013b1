#!/usr/bin/env bash
# Sets up, builds with sanitizers, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCAMP_SANITIZE=ON -DCAMP_BENCH=OFF
cmake --build build/debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"
