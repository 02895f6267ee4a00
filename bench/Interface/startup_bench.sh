#!/usr/bin/env bash
# Start-up of the program beside a minimal wxWidgets program with a web view
# (bench/Interface/startup_reference.cpp), both measured in the same run, in
# turns, so that a machine busy with something else slows both alike.
#
# Time: from starting a program until the X server maps its main window,
# found by its title ("Letterloom..." for the program, "Startup reference"
# for the yardstick); the splash has no title and does not count. The X
# server reports the mapping to bench/Interface/window_shown_timer.cpp, which
# also reads the processor time the program had used by then: on a loaded
# machine the wall time stretches, the processor time much less. Each run is
# a first start (fresh home folder).
#
# Memory (--memory): the resident memory ten seconds after the start, of the
# program's own process and of it with every process it started (the web
# view's web and network processes), beside the same figures of the
# yardstick. Proportional figures (PSS) are given too: they share the pages
# of common libraries out between the processes instead of counting them in
# each one.
#
#   bench/Interface/startup_bench.sh [--memory] [runs] [program]
#
# Prints every run, then medians and the median of the per-run ratios
# (program / yardstick). To compare two builds, copy the older program into
# the same stage folder under another name (it finds its data folders beside
# itself) and run the script once for each: each gets its own yardstick runs,
# and only the ratios compare. The two helpers are built here, beside the
# program's build. Runs on $DISPLAY, or on a virtual display of its own when
# there is none. Needs a C++ compiler, wx-config (libwxgtk-webview3.2-dev),
# the X11 headers (libx11-dev) and, without a display, xvfb-run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
memory=""
if [ "${1:-}" = "--memory" ]; then
  memory=1
  shift
fi
runs="${1:-5}"
program="${2:-$here/../../build/stage/letterloom}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

if [ -z "${DISPLAY:-}" ]; then
  # -noreset: the probes of this script must not make the server reset while
  # a program connects.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" ${memory:+--memory} "$runs" "$program"
fi
[ -x "$program" ] || { echo "No program at $program (build it first)" >&2; exit 1; }

program_title="Letterloom"
reference_title="Startup reference"

# Both helpers are built beside the program's build, again whenever their
# source is newer than the build.
bench_bin="$(dirname "$program")/../bench"
mkdir -p "$bench_bin"
reference="$bench_bin/startup_reference"
timer="$bench_bin/window_shown_timer"
if [ ! -x "$reference" ] || [ "$here/startup_reference.cpp" -nt "$reference" ]; then
  echo "Building the yardstick: $reference" >&2
  # shellcheck disable=SC2046  # wx-config prints several words on purpose
  c++ -std=c++17 -O2 $(wx-config --cxxflags) "$here/startup_reference.cpp" -o "$reference" \
    $(wx-config --libs webview,core,base)
fi
if [ ! -x "$timer" ] || [ "$here/window_shown_timer.cpp" -nt "$timer" ]; then
  c++ -std=c++17 -O2 "$here/window_shown_timer.cpp" -o "$timer" -lX11
fi

# The process $1 and all its descendants, one id a line.
process_tree() {
  local pid children
  echo "$1"
  children="$(ps -o pid= --ppid "$1" 2>/dev/null || true)"
  for pid in $children; do process_tree "$pid"; done
}

# "rss pss" in KiB of the processes given on standard input.
memory_of() {
  local pid rss=0 pss=0 r p
  while read -r pid; do
    r="$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)"
    p="$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)"
    rss=$((rss + ${r:-0}))
    pss=$((pss + ${p:-0}))
  done
  echo "$rss $pss"
}

started_pid=""
started_home=""
stop_started() {
  if [ -n "$started_pid" ]; then
    kill "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
  fi
  [ -n "$started_home" ] && rm -rf "$started_home"
  started_pid=""
  started_home=""
}
trap stop_started EXIT

start() {
  started_home="$(mktemp -d)"
  HOME="$started_home" XDG_CONFIG_HOME="$started_home/.config" "$1" >/dev/null 2>&1 &
  started_pid=$!
}

# time_to_window PROGRAM TITLE: "milliseconds cpu_milliseconds".
. "$here/startup_timing.sh"

# "own_rss own_pss all_rss all_pss" of $1 ten seconds after its start.
memory_after_ten_seconds() {
  local own all
  start "$1"
  sleep 10
  if ! kill -0 "$started_pid" 2>/dev/null; then
    echo "$1 ended before ten seconds" >&2
    exit 1
  fi
  own="$(echo "$started_pid" | memory_of)"
  all="$(process_tree "$started_pid" | memory_of)"
  stop_started
  echo "$own $all"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

results="$(mktemp)"
trap 'stop_started; rm -f "$results"' EXIT

for ((run = 1; run <= runs; run++)); do
  # The order alternates, so that neither side always follows the other.
  if (( run % 2 )); then order="program reference"; else order="reference program"; fi
  for side in $order; do
    if [ "$side" = program ]; then target="$program" title="$program_title"
    else target="$reference" title="$reference_title"; fi
    if [ -n "$memory" ]; then figures="$(memory_after_ten_seconds "$target")"
    else figures="$(time_to_window "$target" "$title")"; fi
    if [ "$side" = program ]; then read -r -a a <<<"$figures"; else read -r -a b <<<"$figures"; fi
    sleep 0.5
  done
  if [ -n "$memory" ]; then
    echo "run $run: program RSS ${a[0]} KiB (with its processes ${a[2]} KiB, PSS ${a[3]} KiB)," \
         "reference RSS ${b[0]} KiB (with its processes ${b[2]} KiB, PSS ${b[3]} KiB)"
    echo "${a[0]} ${b[0]} $(ratio "${a[0]}" "${b[0]}") ${a[2]} ${b[2]} $(ratio "${a[2]}" "${b[2]}")" \
         "${a[3]} ${b[3]} $(ratio "${a[3]}" "${b[3]}")" >>"$results"
  else
    echo "run $run: program ${a[0]} ms (processor ${a[1]} ms)," \
         "reference ${b[0]} ms (processor ${b[1]} ms), ratio $(ratio "${a[0]}" "${b[0]}")"
    echo "${a[0]} ${b[0]} $(ratio "${a[0]}" "${b[0]}") ${a[1]} ${b[1]} $(ratio "${a[1]}" "${b[1]}")" \
         >>"$results"
  fi
done

column_median() { awk -v c="$1" '{ print $c }' "$results" | median; }
if [ -n "$memory" ]; then
  echo "resident memory ten seconds after start, medians over $runs runs:"
  echo "  own process:         program $(column_median 1) KiB, reference $(column_median 2) KiB, ratio $(column_median 3)"
  echo "  with its processes:  program $(column_median 4) KiB, reference $(column_median 5) KiB, ratio $(column_median 6)"
  echo "  same, proportional:  program $(column_median 7) KiB, reference $(column_median 8) KiB, ratio $(column_median 9)"
else
  echo "start-up to the shown main window, medians over $runs runs:"
  echo "  wall time:       program $(column_median 1) ms, reference $(column_median 2) ms, ratio $(column_median 3)"
  echo "  processor time:  program $(column_median 4) ms, reference $(column_median 5) ms, ratio $(column_median 6)"
fi
