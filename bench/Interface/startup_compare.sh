#!/usr/bin/env bash
# Start-up of several builds of the program, each beside the yardstick in the
# same round: every round times the yardstick, then each build in turn, and
# divides each build's time by the yardstick's of that round. On a busy
# machine the times swing from round to round, but the builds of one round
# share its conditions, so the rounds each build wins tell more than medians
# taken from separate runs.
#
#   bench/Interface/startup_compare.sh ROUNDS PROGRAM [PROGRAM...]
#
# Copy the builds into one stage folder under other names (each finds its
# data folders beside itself). Uses the yardstick and timer that
# startup_bench.sh builds beside the program's build (run it once first).
# Runs on $DISPLAY, or on a virtual display of its own when there is none.
# Run it as it is or under nice, not under a real-time policy (chrt): that
# keeps the browser's processes from taking the processor from the program's
# main thread, which they do on a desktop.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 ROUNDS PROGRAM [PROGRAM...]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
rounds="$1"
shift
programs=()
for program in "$@"; do
  program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
  [ -x "$program" ] || { echo "No program at $program" >&2; exit 1; }
  programs+=("$program")
done
bench_bin="$(dirname "${programs[0]}")/../bench"
reference="$bench_bin/startup_reference"
timer="$bench_bin/window_shown_timer"
if [ ! -x "$reference" ] || [ ! -x "$timer" ]; then
  echo "Run bench/Interface/startup_bench.sh once first: it builds $reference and $timer" >&2
  exit 1
fi

. "$here/startup_timing.sh"
# Wall milliseconds from the start of $1 until its window titled $2... shows.
wall_ms() {
  local figures
  figures="$(time_to_window "$1" "$2")" || return 1
  echo "${figures%% *}"
}

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; round++)); do
  yardstick="$(wall_ms "$reference" "Startup reference")"
  line="$yardstick"
  for program in "${programs[@]}"; do
    sleep 0.3
    line="$line $(wall_ms "$program" "Letterloom")"
  done
  echo "$line" >>"$results"
  echo "round $round: yardstick ${yardstick} ms, builds ${line#* } ms"
done

column=2
for program in "${programs[@]}"; do
  median="$(awk -v c="$column" '{ print $c / $1 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  wins="$(awk -v c="$column" '{ best = 2; for (i = 3; i <= NF; i++) if ($i < $best) best = i; if (best == c) n++ }
    END { print n + 0 }' "$results")"
  printf '%-24s median ratio %s, lowest ratio in %s of %s rounds\n' "${program##*/}" "$median" "$wins" "$rounds"
  column=$((column + 1))
done
