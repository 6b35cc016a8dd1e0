#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz and runs each for the given seconds, side by side.
#   bash tests/fuzz/run.sh SECONDS [Target...]
#   Targets: MapLoader MapLoaderQuick SettingLine SettingsFile MD2Reader TGAReader
# What a target finds new is kept in build-fuzz/corpus/<Target>, so a later run goes on from there;
# a crashing input lands in build-fuzz/findings/ and the run fails. VORN_JOBS=N caps the build's jobs.
# MapLoader makes the whole load of each input as the game does, twice, and fills the scene graph;
# MapLoaderQuick runs the parser and the world's lists alone, once, many more inputs a second.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$top/build-fuzz"
seconds=${1:?usage: bash tests/fuzz/run.sh SECONDS [Target...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(MapLoader MapLoaderQuick SettingLine SettingsFile MD2Reader TGAReader)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DVORN_FUZZ=ON >/dev/null
cmake --build "$build" -j "${VORN_JOBS:-$(nproc)}" >/dev/null

resources="$build/run/Resources"
# The kind of file a target reads, which names its hand-made cases.
input_kind() {
  case "$1" in
    MapLoaderQuick) echo MapLoader ;;
    *) echo "$1" ;;
  esac
}

# The game's own files of each kind, besides the hand-made cases.
resource_seeds() {
  case "$1" in
    MapLoader) ls "$resources"/Maps/*.map ;;
    MD2Reader) ls "$resources"/Models/*.md2 ;;
    TGAReader) ls "$resources"/Textures/*.tga ;;
  esac
}

# A small quarantine: the map target frees thousands of objects an input, and fresh pages cost more
# than the run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  generated="$build/seeds/$target"
  rm -rf "$generated"
  mkdir -p "$corpus" "$generated"
  for file in $(resource_seeds "$(input_kind "$target")"); do cp "$file" "$generated/"; done
  inputs=("$corpus" "$top/tests/fuzz/seeds/$(input_kind "$target")" "$generated")
  options=(-max_total_time="$seconds" -timeout=10 -close_fd_mask=1 -print_final_stats=1
    -artifact_prefix="$build/findings/$target-")
  case "$target" in SettingLine | SettingsFile) options+=(-dict="$top/tests/fuzz/settings.dict") ;; esac
  "$build/tests/fuzz/vorn_fuzz_$target" "${options[@]}" "${inputs[@]}" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    failed=1
    echo "fuzz $target: FAILED (log: $build/$target.log)"
    tail -n 40 "$build/$target.log"
  fi
done
exit $failed
