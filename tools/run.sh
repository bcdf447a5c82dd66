#!/usr/bin/env bash
# Sets up, builds (optimised) and starts the app; arguments go to the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_TESTS=OFF >/dev/null
cmake --build "$build" --target quillmere quillmere-save
exec "$build/bin/quillmere" "$@"
