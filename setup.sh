#!/usr/bin/env bash
# Sets up a fresh Debian machine for VORN and then plays or tests it.
#   bash setup.sh play [setting lines...]   install what is missing, build, start the game
#   bash setup.sh test                      install what is missing, build, run every test
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$top/build"
mode=${1:-}
[ $# -gt 0 ] && shift

build_packages=(g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libglew-dev freeglut3-dev
  libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libvorbis-dev)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-apps imagemagick python3 linux-perf
  apitrace)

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

case "$mode" in
  play)
    install_missing "${build_packages[@]}"
    build_game OFF
    cd "$build/run"
    exec ./vornWin-strict "$@"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build_game ON
    cd "$build"
    ctest -j "$(nproc)" --output-on-failure --timeout 600
    ;;
  *)
    echo "usage: bash setup.sh play [setting lines...] | bash setup.sh test" >&2
    exit 2
    ;;
esac
