#!/usr/bin/env bash
# The game on an Xvfb server of its own, for a machine without DISPLAY; setup.sh starts it in the run
# folder with the setting lines:
#   bash tools/play_headless.sh [setting lines...]
# The screen takes the mode's size. Every few seconds a screenshot goes to screenshots/ in the run
# folder, which keeps the newest ones. Ctrl-C, SIGTERM and a hang-up reach the game as SIGTERM, on
# which it shuts down as on Escape; only a game still running after a long grace is killed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/support/xvfb.sh
. "$top/tests/support/xvfb.sh"

shot_seconds=5
shots_kept=100
# The game's own shut-down takes well under a second, a few under the sanitizers on a loaded machine.
stop_grace_s=20

# The window size the game will ask for: its defaults, then settings.esf, then the setting lines.
mode_size() {
  local width=800 height=600 line
  local lines=()
  [ -f settings.esf ] && mapfile -t lines < <(tr -d '\r' < settings.esf)
  for line in "${lines[@]}" "$@"; do
    case "$line" in
      screenX=[0-9]*) width=${line#screenX=} ;;
      screenY=[0-9]*) height=${line#screenY=} ;;
    esac
  done
  echo "${width%%[!0-9]*}x${height%%[!0-9]*}"
}

# Every few seconds the screen into the folder, keeping the newest ones.
take_screenshots() {
  local n=0 name
  while sleep "$shot_seconds"; do
    n=$((n + 1))
    name=$(printf 'shot-%05d.png' "$n")
    import -window root "$shots/.$name" 2>/dev/null && mv "$shots/.$name" "$shots/$name"
    rm -f "$shots/$(printf 'shot-%05d.png' $((n - shots_kept)))"
  done
}

# The server goes only after the game, which would otherwise end on a lost connection. The game and
# the screenshot loop each run in a process group of their own: a terminal's Ctrl-C reaches only this
# script, so the game gets one signal (SDL lets the next one kill it once its video has shut down),
# and a sleep or an import of the loop goes with it.
stop_all() {
  set +e
  trap '' INT TERM HUP
  [ -n "${game_pid:-}" ] && stop_process "$game_pid" "$stop_grace_s"
  [ -n "${shots_pid:-}" ] && stop_process "-$shots_pid" 0
  xvfb_stop
  rm -f "$shots"/.shot-*.png
}

for tool in Xvfb xauth import; do
  command -v "$tool" >/dev/null || { echo "No DISPLAY and no $tool: bash setup.sh play installs it." >&2; exit 1; }
done
size=$(mode_size "$@")
echo "No DISPLAY: the game runs on a virtual X server (Xvfb, ${size}x24)."
shots="$PWD/screenshots"
mkdir -p "$shots"
rm -f "$shots"/shot-*.png "$shots"/.shot-*.png
game_pid=""
shots_pid=""
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
xvfb_start "$size" || { echo "Xvfb did not start" >&2; exit 1; }
echo "Screenshots every $shot_seconds seconds: $shots"
set -m
take_screenshots &
shots_pid=$!
./vornWin-strict "$@" &
game_pid=$!
set +m
status=0
wait "$game_pid" || status=$?
game_pid=""
exit "$status"
