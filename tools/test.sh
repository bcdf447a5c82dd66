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

# The advertising facade, the SDK stand-in and the sound device hand work between threads: their tests run
# once more under the thread sanitizer, which fails on the first data race. Only a test binary of their own
# files is built (tests/CMakeLists.txt lists them), unoptimised: that builds a third quicker than optimised
# and the run takes about a second either way. SDL is not built with the sanitizer, so its own locking is
# invisible to it (its shared pixel formats show up as races in the sprite tool that runs during the build);
# accesses from uninstrumented libraries are therefore ignored.
tsan="$root/build/tsan"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=OFF \
  -DQUILLMERE_SANITIZE_THREAD=ON -DQUILLMERE_BENCH=OFF >/dev/null
cmake --build "$tsan" --target quillmere_thread_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tsan/tests/quillmere_thread_tests" --gtest_filter='Ads*:AdGameInit*:TapAdBridge*:RewardedAdFlow*:TapTapLoginStandin*:DeviceBackend*:Mixer*:AudioSystem*:FocusMediaServiceStandin*'
