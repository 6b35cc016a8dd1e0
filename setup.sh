#!/usr/bin/env bash
# Sets up a fresh Debian machine for VORN and then plays or tests it.
#   bash setup.sh play [setting lines...]   install what is missing, build, start the game
#   bash setup.sh run [setting lines...]    start the game that play built
#   bash setup.sh test                      install what is missing, build, run every test
# Without a sound device the game runs with SDL's dummy audio driver; without DISPLAY it runs on an
# Xvfb server of its own, which it leaves screenshots of.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${VORN_BUILD:-$top/build}
mode=${1:-}
[ $# -gt 0 ] && shift

build_packages=(g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libglew-dev freeglut3-dev
  libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libvorbis-dev)
test_packages=(libgtest-dev libbenchmark-dev libx11-dev valgrind xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  linux-perf apitrace)
screen_packages=(xvfb xauth imagemagick)
fuzz_packages=(clang libclang-rt-dev)
shot_seconds=5
shots_kept=100

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_game() {
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$1"
  cmake --build "$build" -j "$(nproc)"
}

# A PulseAudio (or PipeWire) server to talk to, or an ALSA playback device to open.
sound_device_present() {
  [ -n "${PULSE_SERVER:-}" ] && return 0
  local socket device
  for socket in "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" /run/pulse/native; do
    [ -S "$socket" ] && return 0
  done
  for device in /dev/snd/pcmC*D*p; do
    [ -r "$device" ] && [ -w "$device" ] && return 0
  done
  return 1
}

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
  local shots=$1 display=$2 n=0 name
  while sleep "$shot_seconds"; do
    n=$((n + 1))
    name=$(printf 'shot-%05d.png' "$n")
    import -display "$display" -window root "$shots/.$name" 2>/dev/null && mv "$shots/.$name" "$shots/$name"
    rm -f "$shots/$(printf 'shot-%05d.png' $((n - shots_kept)))"
  done
}

# SDL turns SIGINT and SIGTERM into a quit event the game never reads, so the game is killed; the
# server is asked to end so that it takes its socket with it. Each runs in its own process group,
# so a sleep or an import of the screenshot loop goes with it.
stop_virtual_screen() {
  set +e
  # The server goes only after the game, which would otherwise end on a lost connection.
  [ -n "${game_pid:-}" ] && kill -KILL "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "${shots_pid:-}" ] && kill -TERM -- "-$shots_pid" 2>/dev/null
  [ -n "${server_pid:-}" ] && kill -TERM -- "-$server_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "${screen_dir:-}"
  rm -f "$shots"/.shot-*.png
}

run_on_virtual_screen() {
  local tool size
  for tool in Xvfb xauth import; do
    command -v "$tool" >/dev/null || { echo "No DISPLAY and no $tool: bash setup.sh play installs it." >&2; exit 1; }
  done
  size=$(mode_size "$@")
  echo "No DISPLAY: the game runs on a virtual X server (Xvfb, ${size}x24)."
  shots="$PWD/screenshots"
  mkdir -p "$shots"
  rm -f "$shots"/shot-*.png "$shots"/.shot-*.png
  trap stop_virtual_screen EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  screen_dir=$(mktemp -d)
  # The server only lets in who holds its cookie; it reads it whatever display it is filed under.
  local cookie display
  cookie=$(mcookie)
  export XAUTHORITY="$screen_dir/auth"
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null
  set -m
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$screen_dir/display" >"$screen_dir/server.log" 2>&1 &
  server_pid=$!
  set +m
  # The server writes its display number once it accepts connections.
  until [ -s "$screen_dir/display" ]; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      cat "$screen_dir/server.log" >&2
      echo "Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  display=":$(head -n 1 "$screen_dir/display")"
  xauth -q -f "$XAUTHORITY" add "$display" . "$cookie"
  export DISPLAY="$display"
  echo "Screenshots every $shot_seconds seconds: $shots"
  set -m
  take_screenshots "$shots" "$display" &
  shots_pid=$!
  ./vornWin-strict "$@" &
  game_pid=$!
  set +m
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  exit "$status"
}

run_game() {
  cd "$build/run"
  if [ -z "${SDL_AUDIODRIVER:-}" ] && ! sound_device_present; then
    echo "No sound device: the game runs without sound (SDL_AUDIODRIVER=dummy)."
    export SDL_AUDIODRIVER=dummy
  fi
  [ -n "${DISPLAY:-}" ] && exec ./vornWin-strict "$@"
  run_on_virtual_screen "$@"
}

# Every reader of outside files under libFuzzer for a short while; tests/fuzz/run.sh runs them longer.
fuzz_readers() {
  bash "$top/tests/fuzz/run.sh" 15
}

# One build's suite: configure and build in the folder, then ctest, which runs the suites side by
# side (tests/CMakeLists.txt); its build time goes to the times file.
build_and_test() {
  local folder=$1 times=$2 start=$SECONDS
  shift 2
  # A stage runs where errexit does not hold, so each step's failure ends it here.
  cmake -S "$top" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" &&
    cmake --build "$folder" -j "$(nproc)" || return 1
  echo "$(basename "$folder") build: $((SECONDS - start)) s" >>"$times"
  (cd "$folder" && ctest -j "$(nproc)" --output-on-failure)
}

# Runs the stage into its own log and notes how long it took and whether it passed.
run_stage() {
  local name=$1 logs=$2 start=$SECONDS status=0
  shift 2
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  echo "$name: $((SECONDS - start)) s, $([ $status -eq 0 ] && echo passed || echo "FAILED ($status)")" >>"$logs/times"
  return $status
}

# What CI runs: the plain build's suite (with the short soak and the benchmark smokes), the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer with the sanitized game
# (tests/CMakeLists.txt sets their options), and the fuzz smoke. The three builds and their runs go
# side by side, each into a log of its own, shown once all have ended; no test is run twice.
all_tests() {
  local logs status=0 start=$SECONDS
  logs=$(mktemp -d)
  local pids=() names=(fuzz plain asan)
  run_stage fuzz "$logs" fuzz_readers &
  pids+=($!)
  run_stage plain "$logs" build_and_test "$build" "$logs/times" &
  pids+=($!)
  run_stage asan "$logs" build_and_test "$top/build-asan" "$logs/times" -DVORN_SANITIZE=ON &
  pids+=($!)
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  echo "===== times (the stages ran side by side)"
  cat "$logs/times"
  echo "all: $((SECONDS - start)) s"
  for name in "${names[@]}"; do
    echo "===== $name"
    cat "$logs/$name.log"
  done
  rm -rf "$logs"
  return $status
}

case "$mode" in
  play)
    if [ -n "${DISPLAY:-}" ]; then
      install_missing "${build_packages[@]}"
    else
      install_missing "${build_packages[@]}" "${screen_packages[@]}"
    fi
    build_game OFF
    run_game "$@"
    ;;
  run)
    run_game "$@"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}"
    all_tests
    ;;
  *)
    echo "usage: bash setup.sh play [setting lines...] | bash setup.sh run [setting lines...] | bash setup.sh test" >&2
    exit 2
    ;;
esac
