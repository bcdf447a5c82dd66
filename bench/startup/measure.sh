#!/usr/bin/env bash
# Measures Quillmere's start-up and idle against their floors, side by side in the same run.
#
#   bench/startup/measure.sh [--runs N] [--idle-seconds S] [--only LIST] [--out FILE.tsv] BUILD_DIR
#
# BUILD_DIR is a release build with the program, the save tool and the floors built, e.g.
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release -j6
#
# A returning player's data folder is prepared once: `quillmere-save seed`, the account the TapTap login
# stand-in remembers, and one headless start to the home panel so that the folder holds what an earlier run
# leaves. Every measured run starts from a fresh copy of it. Each of N runs (default 10, or $RUNS) then
# measures, the program and its floor one after the other (which goes first alternates from run to run):
#
#   headless  `quillmere --headless` with a script that waits for the home panel and quits, against
#             floor_headless_font (SDL set up as the headless runner does, the home screen's font file
#             opened at the sizes its texts are drawn at): wall time and peak RSS.
#   window    the window under `xvfb-run -a` with the same script (its last frame is the first drawn home
#             frame), against floor_window (the same window and renderer kind, one frame shown): wall time
#             and peak RSS. When the program's --help names --renderer, both kinds are measured, each
#             against the floor of that kind; otherwise the program's own choice against an accelerated floor.
#   idle      the window started without a script for S seconds (--seconds S; default 60, or
#             $IDLE_SECONDS), sitting on the home panel, against floor_idle (a window blocked in SDL's
#             event wait for S seconds). The renderer kind is $IDLE_RENDERER (default software when the
#             program takes --renderer, else its own choice against an accelerated floor). Reported: user+sys
#             of the whole run as a percentage of one core (nothing subtracted), and the same at rest: from
#             one second after the home panel was reached (the floor: its first frame) until half a second
#             before the end, read from /proc.
#
# --only takes a comma-separated subset of headless,window,idle. Wall time is taken around the process by
# the shell (the window runs' inside the X server's session, so Xvfb's own start is not counted); peak RSS,
# user and sys come from /usr/bin/time -v. Other work on the machine moves the figures: the 1-minute load
# average is recorded with every run and printed with the table.
#
# Prints, per measure, the median (min-max) of the program and of its floor and the ratio of the medians,
# and writes every run to a TSV (default BUILD_DIR/startup_measure.tsv). Exits non-zero when a run fails.
set -euo pipefail

self=$(readlink -f "${BASH_SOURCE[0]}")
xvfb_screen="-screen 0 1280x1024x24"
# The font the home screen's English texts use and the pixel sizes they are drawn at in the 540x960 window
# (canvas sizes 32, 40 and 50 at half scale).
home_font_mapping="Font/PatrickHand-Regular SDF.font.json"
home_font_sizes=(16 20 25)

usage() {
  sed -n '2,/^set -euo/p' "$self" | sed '$d' | sed 's/^# \{0,1\}//'
}

bad_usage() {
  echo "usage: measure.sh [--runs N] [--idle-seconds S] [--only LIST] [--out FILE.tsv] BUILD_DIR (see --help)" >&2
  exit 2
}

die() {
  echo "measure.sh: $*" >&2
  exit 1
}

now_us() { # the wall clock in microseconds (EPOCHREALTIME's decimal point follows the locale)
  local t=$EPOCHREALTIME
  echo "${t//[!0-9]/}"
}

# ---- inner commands (run by this script itself, some inside xvfb-run)

# __timed RESULT PIDFILE CMD...: runs CMD under /usr/bin/time -v, writing its pid (when PIDFILE is not "-")
# before it starts; RESULT gets "wall_ms rc" and RESULT.time the report of /usr/bin/time.
if [[ ${1:-} == __timed ]]; then
  result=$2 pidfile=$3
  shift 3
  start=$(now_us)
  rc=0
  if [[ $pidfile == - ]]; then
    /usr/bin/time -v -o "$result.time" "$@" || rc=$?
  else
    # shellcheck disable=SC2016
    /usr/bin/time -v -o "$result.time" bash -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "$@" || rc=$?
  fi
  end=$(now_us)
  echo "$(((end - start) / 1000)) $rc" > "$result"
  exit 0
fi

# ---- options

runs=${RUNS:-10}
idle_seconds=${IDLE_SECONDS:-60}
only=headless,window,idle
out=""
build=""
while (($#)); do
  case $1 in
    --help | -h) usage; exit 0 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --idle-seconds) idle_seconds=${2:?--idle-seconds needs a number}; shift 2 ;;
    --only) only=${2:?--only needs a list}; shift 2 ;;
    --out) out=${2:?--out needs a file}; shift 2 ;;
    -*) bad_usage ;;
    *)
      [[ -z $build ]] || bad_usage
      build=$1; shift ;;
  esac
done
[[ -n $build ]] || bad_usage
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "--runs must be a whole number from 1"
[[ $idle_seconds =~ ^[1-9][0-9]*$ ]] || die "--idle-seconds must be a whole number of seconds from 1"
((idle_seconds >= 3)) || die "--idle-seconds must be at least 3 (the rest is measured from 1 s after home)"
for m in ${only//,/ }; do
  [[ $m == headless || $m == window || $m == idle ]] || die "--only: unknown measure '$m'"
done
wants() { [[ ,$only, == *,$1,* ]]; }

build=$(readlink -f "$build")
bin=$build/bin
assets=$build/share/quillmere/assets
out=${out:-$build/startup_measure.tsv}
for tool in quillmere quillmere-save floor_headless_font floor_window floor_idle; do
  [[ -x $bin/$tool ]] || die "$bin/$tool is missing; build the release folder first (see --help)"
done
[[ -d $assets ]] || die "no staged asset folder at $assets"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time)"
if wants window || wants idle; then
  command -v xvfb-run > /dev/null || die "xvfb-run is missing (apt-get install xvfb)"
fi

# The first existing file of the first face of the home font's mapping.
home_font=$(python3 - "$assets/$home_font_mapping" <<'EOF'
import json, os, sys
first = json.load(open(sys.argv[1]))["faces"][0]
files = first["file"] if isinstance(first["file"], list) else [first["file"]]
print(next(f for f in files if os.path.isfile(f)), first.get("face", 0))
EOF
) || die "cannot read the home font from $assets/$home_font_mapping"
home_font_face=${home_font##* }
home_font=${home_font% *}

renderer_kinds=()
help=$("$bin/quillmere" --help 2>&1) || die "quillmere --help failed"
if [[ $help == *--renderer* ]]; then
  renderer_kinds=(accelerated software)
  idle_renderer=${IDLE_RENDERER:-software}
else
  idle_renderer=""
  [[ -z ${IDLE_RENDERER:-} ]] || die "IDLE_RENDERER is set but the program takes no --renderer"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-measure.XXXXXX")
idle_runner=""  # the process group of the idle run going on in the background, ended with the script
cleanup() {
  [[ -z $idle_runner ]] || kill -- "-$idle_runner" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ---- the returning player

template=$work/player
"$bin/quillmere-save" seed "$template" > /dev/null
cat > "$template/taptap_login_standin.json" << 'EOF'
{"name": "Returning Player", "openId": "open-0000000000000001", "unionId": "union-0000000000000001"}
EOF
printf 'await visible HomePanel 60\nquit\n' > "$work/home.qms"
"$bin/quillmere" --headless --assets "$assets" --data-dir "$template" --script "$work/home.qms" \
  > "$work/warmup.out" 2>&1 < /dev/null || {
  cat "$work/warmup.out" >&2
  die "the warm-up start did not reach the home panel"
}

fresh_data() {
  rm -rf "$work/data"
  cp -a "$template" "$work/data"
}

# ---- one run of a program

tsv_header="run	measure	side	command	wall_ms	peak_rss_kb	user_s	sys_s	cpu_pct	rest_cpu_pct	load1"
rows=$out
echo "$tsv_header" > "$rows"

time_field() { # FILE LABEL: the value of a line of /usr/bin/time -v
  awk -F': ' -v label="$2" '{ k = $1; sub(/^[ \t]+/, "", k) } k == label { print $2 }' "$1"
}

cpu_ticks() { # PID: user+sys clock ticks of the process (all its threads) so far
  local stat
  stat=$(< "/proc/$1/stat") || die "process $1 ended before its CPU was read"
  stat=${stat##*) }
  read -r -a fields <<< "$stat"
  echo $((fields[11] + fields[12]))
}

# record RUN MEASURE SIDE RESULT COMMAND REST_CPU: appends the run's row; fails on a failed run.
record() {
  local run=$1 measure=$2 side=$3 result=$4 command=$5 rest=${6:-}
  local wall rc rss user sys cpu load
  read -r wall rc < "$result"
  if ((rc != 0)); then
    echo "---- $command failed ($rc); its output:" >&2
    cat "$result".out "$result".err >&2 2> /dev/null || true
    die "$measure run $run of the $side failed"
  fi
  rss=$(time_field "$result.time" "Maximum resident set size (kbytes)")
  user=$(time_field "$result.time" "User time (seconds)")
  sys=$(time_field "$result.time" "System time (seconds)")
  [[ -n $rss && -n $user && -n $sys ]] || die "no figures from /usr/bin/time for $command"
  cpu=$(awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN { printf "%.3f", (w > 0 ? 100000 * (u + s) / w : 0) }')
  load=$(cut -d' ' -f1 /proc/loadavg)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$measure" "$side" "$command" "$wall" "$rss" \
    "$user" "$sys" "$cpu" "$rest" "$load" >> "$rows"
}

# in_x RESULT PIDFILE CMD...: __timed inside a fresh X server. xvfb-run -a can lose the race for a display
# number against another one starting at the same moment; that (and only that) is tried again.
in_x() {
  local result=$1
  for _ in 1 2 3; do
    if xvfb-run -a -s "$xvfb_screen" "$self" __timed "$@" > "$result.out" 2> "$result.err" < /dev/null; then
      [[ -s $result ]] && return 0
    fi
    grep -q "Xvfb failed to start" "$result.err" || break
    sleep 1
  done
  echo "---- xvfb-run failed; its output:" >&2
  cat "$result.out" "$result.err" >&2
  die "cannot run $3 under xvfb-run"
}

app_headless() {
  fresh_data
  "$self" __timed "$work/r" - "$bin/quillmere" --headless --assets "$assets" --data-dir "$work/data" \
    --script "$work/home.qms" > "$work/r.out" 2> "$work/r.err" < /dev/null
  record "$1" headless app "$work/r" "quillmere --headless"
}

floor_headless() {
  "$self" __timed "$work/r" - "$bin/floor_headless_font" --face "$home_font_face" "$home_font" \
    "${home_font_sizes[@]}" > "$work/r.out" 2> "$work/r.err" < /dev/null
  record "$1" headless floor "$work/r" "floor_headless_font"
}

renderer_args() { [[ -z $1 ]] || echo "--renderer $1"; }

app_window() { # RUN KIND
  fresh_data
  # shellcheck disable=SC2046
  in_x "$work/r" - "$bin/quillmere" --assets "$assets" --data-dir "$work/data" --script "$work/home.qms" \
    $(renderer_args "$2")
  record "$1" "window${2:+-$2}" app "$work/r" "quillmere $(renderer_args "$2")"
}

floor_window() { # RUN KIND
  in_x "$work/r" - "$bin/floor_window" --renderer "${2:-accelerated}"
  record "$1" "window${2:+-$2}" floor "$work/r" "floor_window --renderer ${2:-accelerated}"
}

# idle_run RUN SIDE LABEL MARKER_FILE MARKER CMD...: starts CMD (which ends itself after idle_seconds) in the
# background under X, samples its CPU from one second after MARKER appears in MARKER_FILE (a file of the
# run's output) until half a second before it can end, waits for it and records it.
idle_run() {
  local run=$1 side=$2 label=$3 marker_file=$4 marker=$5
  shift 5
  local result=$work/r pid t0 c0 t1 c1 rest launched left
  rm -f "$result" "$result.pid" "$result.out" "$result.err"
  launched=$(now_us)
  # In a process group of its own, so that an interrupted measurement ends all of it.
  setsid xvfb-run -a -s "$xvfb_screen" "$self" __timed "$result" "$result.pid" "$@" \
    > "$result.out" 2> "$result.err" < /dev/null &
  local runner=$!
  idle_runner=$runner
  until [[ -s $result.pid ]] && grep -qF -- "$marker" "$marker_file" 2> /dev/null; do
    if ! kill -0 "$runner" 2> /dev/null || (($(now_us) - launched > 60000000)); then
      wait "$runner" || true
      echo "---- $* never showed \"$marker\"; its output:" >&2
      cat "$result.out" "$result.err" >&2
      die "idle run $run of the $side did not reach its rest"
    fi
    sleep 0.05
  done
  pid=$(< "$result.pid")
  sleep 1
  t0=$(now_us)
  c0=$(cpu_ticks "$pid")
  # Its time limit counts from after its launch, so it runs at least until launched + idle_seconds.
  left=$((launched + idle_seconds * 1000000 - 500000 - t0))
  if ((left < 1000000)); then
    wait "$runner" || true
    die "idle run $run of the $side: less than a second left at rest; give more --idle-seconds"
  fi
  sleep "$(awk -v us="$left" 'BEGIN { printf "%.3f", us / 1e6 }')"
  t1=$(now_us)
  c1=$(cpu_ticks "$pid")
  rest=$(awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v us="$((t1 - t0))" \
    'BEGIN { printf "%.3f", 100 * (c / hz) / (us / 1e6) }')
  wait "$runner" || true
  idle_runner=""
  [[ -s $result ]] || {
    cat "$result.out" "$result.err" >&2
    die "idle run $run of the $side: xvfb-run failed"
  }
  record "$run" idle "$side" "$result" "$label" "$rest"
}

app_idle() {
  fresh_data
  # shellcheck disable=SC2046
  idle_run "$1" app "quillmere --seconds $idle_seconds $(renderer_args "$idle_renderer")" \
    "$work/r.err" "[TapLogin] 静默登录成功" "$bin/quillmere" --assets "$assets" \
    --data-dir "$work/data" --seconds "$idle_seconds" $(renderer_args "$idle_renderer")
}

floor_idle() {
  idle_run "$1" floor "floor_idle $idle_seconds --renderer ${idle_renderer:-accelerated}" \
    "$work/r.out" "waiting" "$bin/floor_idle" "$idle_seconds" \
    --renderer "${idle_renderer:-accelerated}"
}

# pair RUN APP FLOOR ARGS...: the program and its floor, in an order that alternates from run to run.
pair() {
  local run=$1 app=$2 floor=$3
  shift 3
  if ((run % 2)); then
    "$app" "$run" "$@"
    "$floor" "$run" "$@"
  else
    "$floor" "$run" "$@"
    "$app" "$run" "$@"
  fi
}

# ---- the runs

echo "measuring $runs runs (idle ${idle_seconds} s) of $build"
echo "machine: $(nproc) cores, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; run++)); do
  wants headless && pair "$run" app_headless floor_headless
  if wants window; then
    if ((${#renderer_kinds[@]})); then
      for kind in "${renderer_kinds[@]}"; do pair "$run" app_window floor_window "$kind"; done
    else
      pair "$run" app_window floor_window ""
    fi
  fi
  wants idle && pair "$run" app_idle floor_idle
  echo "  run $run of $runs done (load $(cut -d' ' -f1 /proc/loadavg))"
done

# ---- the table

# spread: "median min max" of the numbers on standard input, nothing when there are none.
spread() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit
    med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print med, v[1], v[NR]
  }'
}

# stats MEASURE SIDE COLUMN: the spread of a column over the runs.
stats() {
  awk -F'\t' -v m="$1" -v s="$2" -v c="$3" '$2 == m && $3 == s && $c != "" { print $c }' "$rows" | spread
}

# line LABEL MEASURE COLUMN SCALE FORMAT: one row of the table, values divided by SCALE.
line() {
  local label=$1 measure=$2 column=$3 scale=$4 format=$5 a f
  a=$(stats "$measure" app "$column")
  f=$(stats "$measure" floor "$column")
  [[ -n $a && -n $f ]] || return 0
  awk -v label="$label" -v a="$a" -v f="$f" -v k="$scale" -v fmt="$format" 'BEGIN {
    split(a, x, " "); split(f, y, " ")
    cell = fmt " (" fmt "-" fmt ")"
    app = sprintf(cell, x[1] / k, x[2] / k, x[3] / k)
    floor = sprintf(cell, y[1] / k, y[2] / k, y[3] / k)
    ratio = y[1] > 0 ? sprintf("%.2f", x[1] / y[1]) : "-"
    printf "%-36s %-28s %-28s %s\n", label, app, floor, ratio
  }'
}

echo
read -r load_median load_min load_max < <(awk -F'\t' 'NR > 1 { print $11 }' "$rows" | spread)
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg); 1-minute load over the runs: median $load_median" \
  "(min $load_min, max $load_max) on $(nproc) cores"
printf '%-36s %-28s %-28s %s\n' "measure ($runs runs, median (min-max))" "program" "floor" "ratio"
line "headless start, ms" headless 5 1 "%.0f"
line "headless peak RSS, MB" headless 6 1024 "%.1f"
for measure in window window-accelerated window-software; do
  line "$measure start, ms" "$measure" 5 1 "%.0f"
  line "$measure peak RSS, MB" "$measure" 6 1024 "%.1f"
done
line "idle ${idle_seconds} s, % of a core (whole run)" idle 9 1 "%.2f"
line "idle at rest, % of a core" idle 10 1 "%.2f"
line "idle peak RSS, MB" idle 6 1024 "%.1f"
echo "every run: $out"
