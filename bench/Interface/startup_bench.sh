#!/usr/bin/env bash
# Measures start-up to a shown main window: the time from starting the built
# program until its main window is mapped on the X display. Each run is a
# first start (fresh home folder). Runs on $DISPLAY, or on a virtual display
# of its own when there is none.
#
#   bench/Interface/startup_bench.sh [runs] [program]
#
# Needs xwininfo (x11-utils) and, without a display, xvfb-run.
set -euo pipefail

runs="${1:-5}"
program="${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/stage/letterloom}"

if [ -z "${DISPLAY:-}" ]; then
  # -noreset: the probes of this script must not make the server reset while
  # the program connects.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$runs" "$program"
fi
[ -x "$program" ] || { echo "No program at $program (build it first)" >&2; exit 1; }

now_ms() { date +%s%3N; }

# Succeeds when a window titled "Letterloom..." is mapped and viewable.
main_window_shown() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Letterloom/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then return 0; fi
  done
  return 1
}

times=()
for ((run = 1; run <= runs; run++)); do
  home="$(mktemp -d)"
  start=$(now_ms)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" >/dev/null 2>&1 &
  pid=$!
  shown=""
  while kill -0 "$pid" 2>/dev/null; do
    if main_window_shown; then
      shown=$(( $(now_ms) - start ))
      break
    fi
    if (( $(now_ms) - start > 30000 )); then break; fi
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  if [ -z "$shown" ]; then
    echo "run $run: no main window after $(( $(now_ms) - start )) ms" >&2
    exit 1
  fi
  echo "run $run: main window shown after ${shown} ms"
  times+=("$shown")
  sleep 0.5
done

sorted=($(printf '%s\n' "${times[@]}" | sort -n))
count=${#sorted[@]}
echo "start-up to shown main window over $count runs:" \
     "min ${sorted[0]} ms, median ${sorted[$((count / 2))]} ms, max ${sorted[$((count - 1))]} ms"
