# shellcheck shell=bash
# The X side of the scripts that drive the real game (the launcher without DISPLAY, the soak, the
# frame benchmark): an Xvfb server of their own, keys and buttons held long enough to be seen, and
# processes ended in order. Sourced; it works under set -euo pipefail and changes no shell option.
#   xvfb_start WIDTHxHEIGHT   a server on a display it picks; exports DISPLAY and XAUTHORITY
#   xvfb_stop                 ends it with its process group and removes its files
#   x_hold_key KEY [SECONDS], x_hold_button BUTTON [SECONDS], x_hold_key_while KEY COMMAND...
#   x_wait_for_a_frame SECONDS
#   process_running PID, stop_process PID SECONDS, now_ms

xvfb_pid=""
xvfb_dir=""
xvfb_start_ms=15000
xvfb_stop_s=5

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# An ended child stays a zombie until it is waited for.
process_running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat:0:1}" != Z ]
}

# Asks a child to end (SIGTERM) and gives it the seconds to do so before it is killed. A negative
# PID is a process group, whose leader is waited for.
stop_process() {
  local target=$1 pid=${1#-} deadline=$(($(now_ms) + $2 * 1000))
  kill -TERM -- "$target" 2>/dev/null || true
  while process_running "$pid" && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.1
  done
  kill -KILL -- "$target" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The server writes its display number once it accepts connections. It only lets in who holds its
# cookie, which it reads whatever display the cookie is filed under. -noreset: a server that resets
# when its last client leaves has died here between two runs of the game.
xvfb_start() {
  local size=$1 cookie monitor=+m deadline
  xvfb_dir=$(mktemp -d)
  cookie=$(mcookie)
  export XAUTHORITY="$xvfb_dir/auth"
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null
  # In a process group of its own, so that it ends with whatever it started.
  [[ $- == *m* ]] && monitor=-m
  set -m
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$xvfb_dir/display" >"$xvfb_dir/server.log" 2>&1 &
  xvfb_pid=$!
  set "$monitor"
  deadline=$(($(now_ms) + xvfb_start_ms))
  until [ -s "$xvfb_dir/display" ]; do
    if ! process_running "$xvfb_pid" || [ "$(now_ms)" -ge "$deadline" ]; then
      cat "$xvfb_dir/server.log" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$xvfb_dir/display")"
  export DISPLAY
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

# Ended with SIGTERM, the server takes its socket with it.
xvfb_stop() {
  [ -n "$xvfb_pid" ] && stop_process "-$xvfb_pid" "$xvfb_stop_s"
  [ -n "$xvfb_dir" ] && rm -rf "$xvfb_dir"
  xvfb_pid=""
  xvfb_dir=""
}

# The game polls the keys once a frame, so a key or button is held for the seconds given, or for 150
# to 300 ms drawn from $RANDOM in the calling shell (so that a seeded caller's sequence stays its own).
x_hold_key() {
  xdotool keydown "$1"
  sleep "${2:-0.$((150 + RANDOM % 151))}"
  xdotool keyup "$1"
}

x_hold_button() {
  xdotool mousedown "$1"
  sleep "${2:-0.$((150 + RANDOM % 151))}"
  xdotool mouseup "$1"
}

# Holds the key down while the command runs, typically a wait for the game's answer: a key held
# down cannot fall between two frame polls. Returns the command's status.
x_hold_key_while() {
  local key=$1 status=0
  shift
  xdotool keydown "$key"
  "$@" || status=$?
  xdotool keyup "$key"
  return "$status"
}

# The screen shows anything but black once the game's first frame is swapped in, however long a
# fresh machine takes to compile its shaders; false when that has not come within the seconds given.
x_wait_for_a_frame() {
  local deadline=$(($(now_ms) + $1 * 1000)) brightest
  for (( ; ; )); do
    brightest=$(xwd -root -silent | convert xwd:- -format '%[fx:maxima]' info: 2>/dev/null) || brightest=""
    [ -n "$brightest" ] && [ "$brightest" != 0 ] && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
