#!/bin/bash
# Instructions per pass of the game world without drawing: runs vorn_world_run under callgrind,
# counting only the measured passes of the main thread (the warm-up runs uninstrumented), and
# divides by the passes.
#   bash tests/benchmark/world-callgrind.sh [build folder] [passes]
set -euo pipefail
build=${1:-build}
passes=${2:-1000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --separate-threads=yes \
  --callgrind-out-file="$out/world.%p" --log-file="$out/valgrind.txt" \
  "$build/tests/vorn_world_run" --passes "$passes" >"$out/console.txt"
grep -E '^(passes|allocations|candidates)' "$out/console.txt"
main=$(ls "$out"/world.*-01)
total=$(awk '/^totals:/ {print $2}' "$main")
echo "instructions per pass: $((total / passes)) ($total in $passes passes)"
if [ -n "${VORN_CALLGRIND_KEEP:-}" ]; then
  cp "$main" "$VORN_CALLGRIND_KEEP"
fi
