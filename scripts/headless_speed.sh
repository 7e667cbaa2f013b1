#!/usr/bin/env bash
# Headless speed of the autopilot's whole game: frames per wall second and the multiple of real
# time (at the project's frame rate), per seed, from `camp play --report`.
# Usage: [PLAY_SECONDS=N] scripts/headless_speed.sh [CAMP_BINARY] [SEEDS...]
#   (default build/rel/app/camp, seeds 1 2 3, an upper bound of 3600 s of game time)
set -euo pipefail
cd "$(dirname "$0")/.."
camp=${1:-build/rel/app/camp}
shift || true
seeds=${*:-1 2 3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in $seeds; do
  "$camp" play --autopilot --headless --seed "$seed" --seconds "${PLAY_SECONDS:-3600}" --data-dir "$work/d$seed" --report "$work/r$seed.json" >/dev/null
  python3 - "$work/r$seed.json" "$seed" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
fps = r["frames"] / r["wallSeconds"]
print(f"seed {sys.argv[2]}: {r['frames']} frames, {r['gameSeconds']:.1f} s of game, {r['wallSeconds']:.3f} s wall, "
      f"{fps:,.0f} frames/s, {r['gameSeconds'] / r['wallSeconds']:,.0f}x real time, result {r['result']}")
PY
done
