#!/usr/bin/env bash
# Where the program's resident memory ten seconds after start goes, beside
# the minimal wxWidgets program with a web view (the yardstick that
# startup_bench.sh builds): the resident KiB of every mapped file (shared
# libraries, the program, fonts, caches) and of the anonymous memory, heap
# and stacks, of each program's own process, side by side, largest
# difference first. Libraries only one of them maps show 0 on the other side.
# One start of each, fresh home folders; no ratio, it only shows what to look
# at (the ratios are startup_bench.sh --memory's).
#
#   bench/Interface/startup_memory_by_mapping.sh [program] [lines]
#
# Runs on $DISPLAY, or on a virtual display of its own when there is none.
# Run startup_bench.sh once first: it builds the yardstick.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
program="${1:-$here/../../build/stage/letterloom}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
lines="${2:-40}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$program" "$lines"
fi
reference="$(dirname "$program")/../bench/startup_reference"
[ -x "$program" ] || { echo "No program at $program (build it first)" >&2; exit 1; }
[ -x "$reference" ] || { echo "No yardstick at $reference (run startup_bench.sh once)" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# "KiB name" lines of process $1: resident memory summed per mapped file,
# anonymous mappings as [anon].
by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]" }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) print rss[n], n }' "/proc/$1/smaps"
}

for side in program reference; do
  if [ "$side" = program ]; then target="$program"; else target="$reference"; fi
  mkdir -p "$work/$side-home"
  HOME="$work/$side-home" XDG_CONFIG_HOME="$work/$side-home/.config" "$target" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep 10
  kill -0 "$pid" 2>/dev/null || { echo "$target ended before ten seconds" >&2; exit 1; }
  by_mapping "$pid" >"$work/$side.txt"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done

# name, program KiB, yardstick KiB, difference; largest difference first.
awk 'FNR == NR { a[$2] = $1; next } { b[$2] = $1 }
     END {
       for (n in a) names[n] = 1
       for (n in b) names[n] = 1
       for (n in names) { ta += a[n]; tb += b[n]; printf "%8d %8d %8d  %s\n", a[n] + 0, b[n] + 0, a[n] - b[n], n }
       printf "%8d %8d %8d  %s\n", ta, tb, ta - tb, "(total)" > "/dev/stderr"
     }' "$work/program.txt" "$work/reference.txt" 2>"$work/total.txt" |
  sort -k3,3 -g -r | awk -v n="$lines" 'NR <= n'
echo " program yardstick  difference (KiB resident, own process)"
cat "$work/total.txt"
