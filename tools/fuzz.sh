#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while (default 20 s each): a crash, a leak, a
# sanitizer report or more than 2 GB of memory fails the run. Findings go to build/fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build/fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build"
mkdir -p "$build/findings"
status=0
for target in "$build"/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # The files the build generates make good starting points (tables for the table parser, and so on).
  seeds=""
  case "$name" in
    table_parser_fuzz) seeds=$(ls -d "$root"/build/*/share/quillmere/assets/Binary 2>/dev/null | head -1 || true) ;;
  esac
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
        -artifact_prefix="$build/findings/$name-" -print_final_stats=0 "$corpus" $seeds >"$build/$name.log" 2>&1; then
    echo "$name FAILED; see $build/$name.log"
    tail -40 "$build/$name.log"
    status=1
  else
    grep -E '^#[0-9]+.*DONE' "$build/$name.log" | tail -1 || true
  fi
done
exit $status
