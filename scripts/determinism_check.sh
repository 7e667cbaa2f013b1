#!/usr/bin/env bash
# Records what two builds of `camp` do, to compare them byte for byte: the traces of a few
# scenarios and, for the autopilot, its report without the wall time and its recorded inputs.
# Usage: scripts/determinism_check.sh CAMP_BINARY OUT_DIR [SEEDS...]; then `diff -r OLD_OUT NEW_OUT`.
set -euo pipefail
cd "$(dirname "$0")/.."
camp=$(realpath "$1")
out=$2
shift 2
seeds=${*:-1 2 3}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scenario in camp_battle camp_water camp_flow walk camp_harvest camp_shop camp_unlock battle; do
  "$camp" run "tests/scenarios/$scenario.run.json" --data-dir "$work/$scenario" --trace "$out/$scenario.jsonl" >/dev/null 2>&1 ||
    echo "$scenario: exit $?" >>"$out/status.txt"
done
for seed in $seeds; do
  "$camp" play --autopilot --headless --seed "$seed" --seconds 3600 --data-dir "$work/play$seed" \
    --report "$work/r$seed.json" --record "$out/play$seed.record.json" >"$out/play$seed.stdout" 2>&1
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); r.pop("wallSeconds"); json.dump(r, open(sys.argv[2],"w"), indent=1, sort_keys=True)' \
    "$work/r$seed.json" "$out/play$seed.report.json"
  # The printed summary holds the wall time too.
  sed -i -E "s/, [0-9]+ frames per wall second//" "$out/play$seed.stdout"
done
echo "recorded into $out"
