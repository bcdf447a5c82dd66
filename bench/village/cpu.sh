#!/usr/bin/env bash
# CPU of the window sitting on the village: with the villagers walking, and while minimised (the app left).
# Each run is a window under xvfb-run for the whole script, timed by /usr/bin/time -v; the core share of
# the steady part is read from /proc between two points in time after the start-up, so the start itself is
# not counted in it.
#   bench/village/cpu.sh [BUILD_DIR] [SECONDS]     (defaults: build/release, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-60}
bin=$build/bin/quillmere
[ -x "$bin" ] || { echo "no program at $bin (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ticks=$(getconf CLK_TCK)
settle=8   # seconds after the start before the steady part is measured

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {  # measure NAME SCRIPT-BODY
  local name=$1 body=$2 data=$work/$1
  mkdir -p "$data"
  printf '{"privacyPolicyAccepted": true, "followSystemLanguage": false, "language": "English"}' > "$data/PlayerData.json"
  printf '{"name": "Bench", "openId": "open-0000000000000001", "unionId": "union-0000000000000001"}' \
    > "$data/taptap_login_standin.json"
  printf 'await visible HomePanel\nawait visible VillageCanvas/LevelDialog/Dialog\nclick VillageCanvas/LevelDialog/Dialog/Window/Button_CloseLevel\n%s\nquit\n' \
    "$body" > "$data/run.qms"
  /usr/bin/time -v -o "$work/$name.time" xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1280x1024x24" \
    "$bin" --data-dir "$data" --script "$data/run.qms" > "$work/$name.out" 2>&1 &
  local runner=$! pid=""
  for _ in $(seq 100); do pid=$(pgrep -f -n "^$bin --data-dir $data" || true); [ -n "$pid" ] && break; sleep 0.1; done
  [ -n "$pid" ] || { echo "$name: the program did not start" >&2; cat "$work/$name.out" >&2; exit 1; }
  sleep "$settle"
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  wait "$runner"
  local user sys wall rss
  user=$(awk -F': ' '/User time/ {print $2}' "$work/$name.time")
  sys=$(awk -F': ' '/System time/ {print $2}' "$work/$name.time")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/$name.time")
  rss=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/$name.time")
  awk -v n="$name" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v u="$user" -v s="$sys" \
      -v w="$wall" -v r="$rss" 'BEGIN {
    printf "%-10s steady %5.1f s: %6.3f %% of a core   whole run: user %s s, sys %s s, wall %s, peak RSS %.1f MB\n",
           n, t1 - t0, 100 * (c1 - c0) / hz / (t1 - t0), u, s, w, r / 1024 }'
}

span=$((settle + seconds + 2))
measure walking "wait $span"
measure minimised "wait 1
leave
wait $span
return"
