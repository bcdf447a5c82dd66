#!/usr/bin/env bash
# Sets up, builds with the address and undefined-behaviour sanitizers, runs every test, then gives each fuzz
# target a short run (QUILLMERE_FUZZ_SECONDS, default 15; 0 skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
seconds=${QUILLMERE_FUZZ_SECONDS:-15}
if [ "$seconds" != 0 ]; then
  ASAN_OPTIONS=detect_leaks=1 bash "$root/tools/fuzz.sh" "$seconds"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
