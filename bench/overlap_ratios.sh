#!/usr/bin/env bash
# Runs the overlap benchmarks of physics_bench RUNS times and prints, per run and program, each of
# ours (every cell size) against Bullet in the same run: µs per frame of 500 queries (real time),
# the ratio to Bullet in real time and in CPU time (the steadier one on a loaded machine: time
# the program was switched out does not count), and the heap allocations in the timed frames. Several programs (say
# a build from before a change and one from after) take turns, run by run, on the same core.
#   bench/overlap_ratios.sh RUNS CORE PROGRAM...
#   e.g. bench/overlap_ratios.sh 5 1 /tmp/physics_bench_before build/rel/bench/physics_bench
set -euo pipefail
runs=$1 core=$2
shift 2
for run in $(seq 1 "$runs"); do
  for program in "$@"; do
    taskset -c "$core" "$program" --benchmark_filter='BM_Overlap' --benchmark_format=csv 2>/dev/null |
      awk -F, -v run="$run" -v program="$program" '
        /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next }
        /^"BM_/ {
          gsub(/"/, "", $1)
          time[$1] = $col["real_time"]
          cpu[$1] = $col["cpu_time"]
          allocs[$1] = ("allocs" in col) ? $col["allocs"] : "-"
          perQuery[$1] = $col["allocs/query"]
          order[++n] = $1
        }
        END {
          bullet = time["BM_OverlapBullet"]; bulletCpu = cpu["BM_OverlapBullet"]
          printf "run %d  %s\n", run, program
          for (k = 1; k <= n; ++k) {
            name = order[k]
            if (name !~ /^BM_OverlapOurs\//) continue
            printf "  %-32s %8.1f us  ratio %.3f  cpu ratio %.3f  allocs %s (%s per query)\n", name, time[name],
                   time[name] / bullet, cpu[name] / bulletCpu, allocs[name], perQuery[name]
          }
          printf "  %-32s %8.1f us  (cpu %.1f us)\n", "BM_OverlapBullet", bullet, bulletCpu
          ours = time["BM_OverlapOursMovesOnly/cell_2_5"]; peer = time["BM_OverlapBulletMovesOnly"]
          printf "  moves alone: ours %.1f us, Bullet %.1f us, ratio %.3f, cpu ratio %.3f\n", ours, peer, ours / peer,
                 cpu["BM_OverlapOursMovesOnly/cell_2_5"] / cpu["BM_OverlapBulletMovesOnly"]
        }'
  done
done
