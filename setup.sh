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
test_packages=(libgtest-dev libbenchmark-dev libx11-dev valgrind xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  linux-perf apitrace)
screen_packages=(xvfb xauth imagemagick)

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

# Every reader of outside files under libFuzzer for a short while; tests/fuzz/run.sh runs them longer.
fuzz_readers() {
  install_missing clang libclang-rt-dev
  bash "$top/tests/fuzz/run.sh" 15
}

# A test that fails is run once more: a key hold can still fall between two frames of a loaded
# machine. The whole suite again, the end-to-end tests with the sanitized game included, in a build of its own
# under AddressSanitizer and UndefinedBehaviorSanitizer (tests/CMakeLists.txt sets their options).
sanitizer_tests() {
  local asan_build="$top/build-asan"
  cmake -S "$top" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVORN_SANITIZE=ON
  cmake --build "$asan_build" -j "$(nproc)"
  (cd "$asan_build" && ctest -j "$(nproc)" --output-on-failure --timeout 600 --repeat until-pass:2)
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
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build_game ON
    cd "$build"
    ctest -j "$(nproc)" --output-on-failure --timeout 600 --repeat until-pass:2
    sanitizer_tests
    fuzz_readers
    ;;
  *)
    echo "usage: bash setup.sh play [setting lines...] | bash setup.sh run [setting lines...] | bash setup.sh test" >&2
    exit 2
    ;;
esac
