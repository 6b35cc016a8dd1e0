#!/usr/bin/env bash
# A long session of the game under Xvfb, driven by random but seeded X input:
#   bash tests/soak/run.sh SECONDS [SEED]
# It walks, fires every weapon, plants towers, flips the toggles and visits the levels (keys 5 to 8),
# leaving each level with one Escape once its "LEVEL CHANGE" has appeared. The resident memory is
# sampled a second after each return to the selection map; after the first minute those samples must
# stop climbing (see check_trend). Each level key's time to "LEVEL CHANGE" is reported, and only one
# past 10 s fails.
# At the end Escape, Escape must quit with exit code 0.
# VORN_SOAK_BUILD names the build folder (build by default), VORN_SOAK_VARIANT the variant (strict);
# VORN_SOAK_TREND=report prints the memory trend without judging it, for runs too short to tell the
# allocator's and Mesa's steps from a leak.
# VORN_SOAK_WRAPPER prefixes the game's command (for example "heaptrack -o /tmp/soak"), and
# VORN_SOAK_KEYS names a file that gets every input sent, with its second since the start.
set -euo pipefail

seconds=${1:?usage: bash tests/soak/run.sh SECONDS [SEED]}
seed=${2:-1}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=tests/support/xvfb.sh
. "$top/tests/support/xvfb.sh"
build=${VORN_SOAK_BUILD:-$top/build}
program="$build/run/vornWin-${VORN_SOAK_VARIANT:-strict}"
level_change_limit_ms=10000
warm_up_s=60
# Growth late in the run that still counts as flat: each level leaves the heap a little differently.
allowed_growth_kb=4096
# llvmpipe's threaded rasteriser keeps every scene it ever had in flight (up to 64, each with up to
# 36 MB of binned triangles) until it happens to reuse it, so one frame full of particles leaves
# hundreds of megabytes resident for the rest of the run. Rasterising on the game's own thread keeps
# a single scene, so the samples show the game's memory. A caller's LP_NUM_THREADS still wins.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# shellcheck source=tests/support/shader_cache.sh
. "$top/tests/support/shader_cache.sh"

scratch=$(mktemp -d)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  xvfb_stop
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "SOAK FAILED: $*"
  echo "--- last lines of the game's output"
  tail -n 20 "$scratch/stdout.txt" 2>/dev/null || true
  tail -n 20 "$scratch/stderr.txt" 2>/dev/null || true
  exit 1
}

start_game() {
  mkdir "$scratch/run"
  cp -r "$build/run/Resources" "$scratch/run/Resources"
  # shellcheck disable=SC2086 # the wrapper is a command line of its own
  (cd "$scratch/run" && SDL_AUDIODRIVER=dummy exec ${VORN_SOAK_WRAPPER:-} "$program" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt") &
  game_pid=$!
  wait_for_count "Starting Kernel Loop from VORN" 1 60000 || fail "the game did not start"
}

count_of() { grep -c -x -F -- "$1" "$scratch/stdout.txt" || true; }

running() { process_running "$game_pid"; }

# Waits until the line has appeared count times; false after ms milliseconds or when the game ended.
wait_for_count() {
  local line=$1 count=$2 deadline=$(($(now_ms) + $3))
  while [ "$(count_of "$line")" -lt "$count" ]; do
    running || return 1
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

note_input() {
  [ -z "${VORN_SOAK_KEYS:-}" ] || echo "$(($(now_ms) / 1000 - start_s)) $*" >>"$VORN_SOAK_KEYS"
}

# Every key and button is held for 150 to 300 ms drawn from the seeded sequence, or for the seconds
# given (which draws no random number).
hold_key() {
  note_input key "$1"
  x_hold_key "$@"
}

hold_button() {
  note_input button "$1"
  x_hold_button "$1"
}

toggles=(F1 F2 F3 F4 F5 F6 F7 F8 p y m)
declare -A flipped=()

# Mesa's memory for a frame depends on what is drawn, so every level is left with the toggles as
# the game starts them; the hold is fixed, so that the seed's sequence stays the one it was.
reset_toggles() {
  local key
  for key in "${!flipped[@]}"; do
    hold_key "$key" 0.2
  done
  flipped=()
}

flip_toggle() {
  hold_key "$1"
  if [ -n "${flipped[$1]:-}" ]; then unset "flipped[$1]"; else flipped[$1]=1; fi
}

# One random thing a player does; never a level key or Escape.
random_action() {
  local walk=(Up Down Left Right w a s d)
  local camera=(1 2 Prior Next minus o plus i 9 c)
  case $((RANDOM % 10)) in
    0 | 1 | 2) hold_key "${walk[RANDOM % ${#walk[@]}]}" ;;
    3) note_input move && xdotool mousemove $((RANDOM % 800)) $((RANDOM % 600)) ;;
    4) hold_key space ;;
    5) hold_button 1 ;;
    6) hold_key Tab ;;
    7) if [ $((RANDOM % 3)) -eq 0 ]; then hold_key z; else hold_button 3; fi ;;
    8) flip_toggle "${toggles[RANDOM % ${#toggles[@]}]}" ;;
    9) hold_key "${camera[RANDOM % ${#camera[@]}]}" ;;
  esac
}

play_for() {
  local end=$(($(now_ms) + $1))
  while [ "$(now_ms)" -lt "$end" ]; do
    running || fail "the game ended during play"
    random_action
  done
}

# Holds the key down until one more "LEVEL CHANGE" appears and reports how long that took: the
# game acts once on a key going down, so Escape is sent once.
change_level() {
  local key=$1 what=$2 before started took
  before=$(count_of "LEVEL CHANGE")
  started=$(now_ms)
  note_input level "$key"
  x_hold_key_while "$key" wait_for_count "LEVEL CHANGE" $((before + 1)) $((level_change_limit_ms + 1000)) || true
  took=$(($(now_ms) - started))
  running || fail "the game ended after $what"
  [ "$(count_of "LEVEL CHANGE")" -gt "$before" ] || fail "$what gave no LEVEL CHANGE within $took ms"
  echo "level key: $what took $took ms to LEVEL CHANGE"
  [ $took -le $level_change_limit_ms ] || fail "$what took $took ms"
}

# Under a wrapper the game is a descendant of the started process.
game_process() {
  local queue=("$game_pid") pid
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$program")" ] && echo "$pid" && return
    queue+=($(pgrep -P "$pid" || true))
  done
  return 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$(game_process)/status"; }

samples_t=()
samples_kb=()
back_to_selection() {
  local built
  built=$(count_of "LVL LOAD LVL 0")
  change_level Escape "Escape"
  wait_for_count "LVL LOAD LVL 0" $((built + 1)) 60000 || fail "the selection map's terrain was not built"
  # The old level is freed at the end of that frame and its pages handed back in the next one.
  sleep 1
  local t=$(($(now_ms) / 1000 - start_s)) kb
  kb=$(rss_kb)
  samples_t+=("$t")
  samples_kb+=("$kb")
  echo "memory: $kb kB resident at $t s"
}

# Mesa and the allocator keep what the busiest frame so far needed (new drawing states, a level's
# towers), so the samples climb in steps that stop. What keeps climbing is lost: the samples of the
# last third of the time after the warm-up must not pass the highest one before them by more than
# the allowance. The least-squares slope is printed alongside.
check_trend() {
  local points=""
  for i in "${!samples_t[@]}"; do
    [ "${samples_t[$i]}" -ge $warm_up_s ] && points+="${samples_t[$i]} ${samples_kb[$i]}"$'\n'
  done
  local verdict
  verdict=$(printf '%s' "$points" | awk -v allowed=$allowed_growth_kb '
    { n++; x[n] = $1; y[n] = $2; sx += $1; sy += $2 }
    END {
      if (n < 2) { print "ok too few samples after the first minute (" n + 0 ") to judge"; exit }
      mx = sx / n; my = sy / n
      for (i = 1; i <= n; i++) { sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) ^ 2 }
      cut = x[1] + (x[n] - x[1]) * 2 / 3
      early = 0; late = 0
      for (i = 1; i <= n; i++) {
        if (x[i] <= cut && y[i] > early) early = y[i]
        if (x[i] > cut && y[i] > late) late = y[i]
      }
      rise = late > early ? late - early : 0
      printf "%s %d samples from %d s to %d s, highest %d kB up to %d s and %d kB after, %.1f kB a minute\n", \
        (rise > allowed ? "climbs" : "ok"), n, x[1], x[n], early, cut, late, (sxx > 0 ? sxy / sxx * 60 : 0)
    }')
  echo "memory trend: ${verdict#* }"
  [ "${VORN_SOAK_TREND:-judge}" = report ] && return
  [ "${verdict%% *}" = ok ] || fail "resident memory still climbs late in the run"
}

quit_from_selection() {
  for _ in 1 2 3 4 5 6; do
    hold_key Escape
    for _ in $(seq 100); do
      running || break 2
      sleep 0.1
    done
  done
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ $code -eq 0 ] || fail "the game ended with exit code $code"
  grep -q -x "goodbye cruel world" "$scratch/stdout.txt" || fail "the game did not say goodbye"
}

[ -x "$program" ] || fail "no game at $program: build first"
RANDOM=$seed
xvfb_start 800x600 || fail "Xvfb did not start"
start_game
start_s=$(($(now_ms) / 1000))
end_s=$((start_s + seconds))
echo "soak: $seconds s, seed $seed, $program, display $DISPLAY"
while [ $(($(now_ms) / 1000)) -lt $end_s ]; do
  play_for $((1000 + RANDOM % 4000))
  level=$((1 + RANDOM % 4))
  change_level $((level + 4)) "key $((level + 4))"
  play_for $((3000 + RANDOM % 12000))
  reset_toggles
  back_to_selection
done
quit_from_selection
echo "the game quit with exit code 0"
check_trend
echo "soak passed"
