#!/usr/bin/env bash
# Sets up a fresh Debian machine for VORN and then plays or tests it.
#   bash setup.sh play [setting lines...]   install what is missing, build, start the game
#   bash setup.sh run [setting lines...]    start the game that play built
#   bash setup.sh test                      install what is missing, build, run every test
# Without a sound device the game runs with SDL's dummy audio driver; without DISPLAY it runs on an
# Xvfb server of its own (tools/play_headless.sh), which it leaves screenshots of.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${VORN_BUILD:-$top/build}
mode=${1:-}
[ $# -gt 0 ] && shift

build_packages=(g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libglew-dev freeglut3-dev
  libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libvorbis-dev)
test_packages=(libgtest-dev libbenchmark-dev libx11-dev libxext-dev valgrind xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  linux-perf apitrace)
screen_packages=(xvfb xauth imagemagick)
fuzz_packages=(clang libclang-rt-dev)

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

run_game() {
  cd "$build/run"
  if [ -z "${SDL_AUDIODRIVER:-}" ] && ! sound_device_present; then
    echo "No sound device: the game runs without sound (SDL_AUDIODRIVER=dummy)."
    export SDL_AUDIODRIVER=dummy
  fi
  [ -n "${DISPLAY:-}" ] && exec ./vornWin-strict "$@"
  exec bash "$top/tools/play_headless.sh" "$@"
}

# One build's suite: configure and build in the folder at the niceness given, then ctest, which
# runs the suites side by side (tests/CMakeLists.txt); its build time goes to the times file.
build_and_test() {
  local niceness=$1 folder=$2 times=$3 start=$SECONDS
  shift 3
  # A stage runs where errexit does not hold, so each step's failure ends it here.
  cmake -S "$top" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" &&
    nice -n "$niceness" cmake --build "$folder" -j "$(nproc)" || return 1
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
  # The sanitized suite is the longest, so its build goes first; the other builds take what it leaves.
  # The fuzz smoke gives every reader of outside files 15 s (tests/fuzz/run.sh runs them longer).
  run_stage fuzz "$logs" nice -n 10 bash "$top/tests/fuzz/run.sh" 15 &
  pids+=($!)
  run_stage plain "$logs" build_and_test 10 "$build" "$logs/times" &
  pids+=($!)
  run_stage asan "$logs" build_and_test 0 "$top/build-asan" "$logs/times" -DVORN_SANITIZE=ON &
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
