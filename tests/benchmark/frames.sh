#!/usr/bin/env bash
# The frame benchmark: the real game under its own Xvfb at 800 x 600, each variant on the selection
# map and on levels 1-4, each run next to the floor program, then a GL call count per quiet frame
# from apitrace. Prints one table; nothing fails on a time.
#   bash tests/benchmark/frames.sh [build folder]
# Environment: MEASURE (seconds measured per run, 8), SETTLE (seconds after a level change, 3),
# VARIANTS ("strict tolerant shadowless"), LEVELS ("0 1 2 3 4"), TRACE (1: count GL calls, 0: skip),
# PERF (1: perf samples of the main thread, 0: skip), KEEP (a folder that keeps the raw records).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/support/xvfb.sh
. "$top/tests/support/xvfb.sh"
build=$(cd "${1:-$top/build}" && pwd)
measure=${MEASURE:-8}
settle=${SETTLE:-3}
variants=${VARIANTS:-strict tolerant shadowless}
levels=${LEVELS:-0 1 2 3 4}
trace=${TRACE:-1}
use_perf=${PERF:-1}
command -v perf >/dev/null || use_perf=0
command -v apitrace >/dev/null || trace=0

work=$(mktemp -d)
cleanup() {
  xvfb_stop
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp -r "$work"/. "$KEEP"/; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The game reads Resources from its working folder and writes its logs there.
mkdir "$work/run"
ln -s "$build/run/Resources" "$work/run/Resources"
for variant in $variants; do ln -s "$build/run/vornWin-$variant" "$work/run/"; done

xvfb_start 800x600 || { echo "Xvfb did not start" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
# shellcheck source=tests/support/shader_cache.sh
. "$top/tests/support/shader_cache.sh"

# Up to 30 s for one more line with the text than the count given.
more_lines_than() { # count output-file text
  for _ in $(seq 300); do
    [ "$(grep -c "$3" "$2" || true)" -gt "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# A key that must change the map is held until the game says it loads the map, which under apitrace
# can take seconds.
press_until() { # key output-file text
  x_hold_key_while "$1" more_lines_than "$(grep -c "$3" "$2" || true)" "$2" "$3" || true
}

wait_for_line() { # file text
  for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

end_game() { # pid level output-file
  if [ "$2" != 0 ]; then press_until Escape "$3" "select.map"; fi
  # Released for a few frames first, or the game sees one long hold and no new press.
  for _ in 1 2 3; do
    sleep 1
    process_running "$1" || break
    x_hold_key Escape 0.2
    for _ in $(seq 50); do process_running "$1" || break; sleep 0.1; done
  done
  # SIGTERM ends it in order too, frame record included.
  stop_process "$1" 10
}

for variant in $variants; do
  floor_mode=""
  [ "$variant" = shadowless ] && floor_mode=noreadback
  for level in $levels; do
    name="$variant-$level"
    echo "measuring $name" >&2
    start=$(date +%s%N)
    (cd "$work/run" && VORN_FRAME_LOG="$work/floor-$name.txt" exec "$build/tests/vorn_floor" 300 $floor_mode) \
      >"$work/floor-out-$name.txt" 2>&1 || echo "the floor program failed: $(cat "$work/floor-out-$name.txt")" >&2
    echo "start_wall_ns $start" >>"$work/floor-$name.txt"

    start=$(date +%s%N)
    (cd "$work/run" && VORN_FRAME_LOG="$work/game-$name.txt" exec "./vornWin-$variant") >"$work/out-$name.txt" 2>&1 &
    pid=$!
    wait_for_line "$work/out-$name.txt" "Starting Kernel Loop" || echo "$name did not start" >&2
    x_wait_for_a_frame 60 || echo "$name drew no frame" >&2
    sleep 1
    if [ "$level" != 0 ]; then press_until "$((4 + level))" "$work/out-$name.txt" "level$level.map"; fi
    sleep "$settle"
    if [ "$use_perf" = 1 ]; then
      perf record -q -F 999 -p "$pid" -o "$work/perf-$name.data" -- sleep "$measure" >/dev/null 2>&1 || true
      # By thread and object: sorted by object alone, perf files an object under one thread only.
      { echo "main $pid"; perf report -q -i "$work/perf-$name.data" --sort pid,dso --stdio 2>/dev/null; } \
        >"$work/dso-$name.txt" || true
    else
      sleep "$measure"
    fi
    end_game "$pid" "$level" "$work/out-$name.txt"
    echo "start_wall_ns $start" >>"$work/game-$name.txt"
  done
done

# GL calls: the strict variant under apitrace, killed a few frames after the level is on show. A
# traced frame takes seconds, so the trace stays short; the dump counts calls by name per frame.
if [ "$trace" = 1 ]; then
  first=${variants%% *}
  for level in $levels; do
    echo "tracing $first-$level" >&2
    out="$work/trace-out-$level.txt"
    (cd "$work/run" && exec apitrace trace -o "$work/trace-$level.trace" "./vornWin-$first") >"$out" 2>&1 &
    pid=$!
    wait_for_line "$out" "Starting Kernel Loop" || echo "the traced game did not start" >&2
    if [ "$level" != 0 ]; then press_until "$((4 + level))" "$out" "level$level.map"; fi
    sleep "${TRACE_SECONDS:-10}"
    # apitrace runs the game as its child.
    for child in $(pgrep -P "$pid"); do kill -9 "$child" 2>/dev/null || true; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    apitrace dump --color=never --call-nos=no --arg-names=no "$work/trace-$level.trace" 2>/dev/null |
      awk -F'(' '/^gl/ { n[$1]++; if ($1 ~ /SwapBuffers$/) { for (k in n) print frame, k, n[k]; delete n; frame++ } }
        END { for (k in n) print frame, k, n[k], "partial" }' >"$work/calls-$level.txt" || true
    rm -f "$work/trace-$level.trace"
  done
fi

python3 "$top/tests/benchmark/frames_table.py" "$work" "$settle" "$variants" "$levels"
