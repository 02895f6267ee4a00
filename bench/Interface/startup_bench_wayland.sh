#!/usr/bin/env bash
# Start-up under Wayland: the time from starting a program until the first
# picture of its main window reaches a Weston compositor (the first buffer
# attached to the surface of the top-level window titled "Letterloom...",
# read from the client's own protocol log). Weston runs with its x11 back end
# on $DISPLAY, or on a virtual X display of its own when there is none. Each
# run is a first start (fresh home folder). With the yardstick of the X11
# benchmark beside this script (startup_reference.cpp, a minimal wxWidgets
# program with a web view), it is measured in turns with the program and the
# median of the per-run ratios is given.
#
#   bench/Interface/startup_bench_wayland.sh [runs] [program]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
runs="${1:-5}"
program="${2:-$here/../../build/stage/letterloom}"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$runs" "$program"
fi
[ -x "$program" ] || { echo "No program at $program (build it first)" >&2; exit 1; }

reference=""
reference_source="$here/startup_reference.cpp"
if [ -f "$reference_source" ]; then
  reference="$(dirname "$program")/../bench/startup_reference"
  if [ ! -x "$reference" ] || [ "$reference_source" -nt "$reference" ]; then
    mkdir -p "$(dirname "$reference")"
    # shellcheck disable=SC2046  # wx-config prints several words on purpose
    c++ -std=c++17 -O2 $(wx-config --cxxflags) "$reference_source" -o "$reference" \
      $(wx-config --libs webview,core,base)
  fi
fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="startup-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --no-config --socket="$socket" \
  --width=1280 --height=1024 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 1 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done

# Milliseconds from the start of $1 to the first buffer of its window titled $2...
time_to_window() {
  XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" python3 - "$1" "$2" <<'PY'
import os, re, subprocess, sys, tempfile, time
program, title = sys.argv[1], sys.argv[2]
home = tempfile.mkdtemp()
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", GDK_BACKEND="wayland",
           WAYLAND_DEBUG="client")
env.pop("DISPLAY", None)
begin = time.monotonic()
child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, errors="replace")
surface_of = {}   # xdg_surface -> wl_surface
toplevel_of = {}  # xdg_toplevel -> xdg_surface
wanted = None     # the wl_surface of the titled window
shown = None
for line in child.stderr:
    m = re.search(r"get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", line)
    if m: surface_of[m.group(1)] = m.group(2)
    m = re.search(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", line)
    if m: toplevel_of[m.group(2)] = m.group(1)
    m = re.search(r'xdg_toplevel@(\d+)\.set_title\("' + re.escape(title), line)
    if m and wanted is None: wanted = surface_of.get(toplevel_of.get(m.group(1)))
    if wanted and re.search(r"-> wl_surface@%s\.attach\(wl_buffer" % wanted, line):
        shown = (time.monotonic() - begin) * 1000
        break
    if time.monotonic() - begin > 30: break
child.kill()
child.wait()
subprocess.run(["rm", "-rf", home])
if shown is None:
    sys.exit("%s: no window titled %s after %d ms" % (program, title, (time.monotonic() - begin) * 1000))
print(int(shown))
PY
}

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

times=()
reference_times=()
ratios=()
for ((run = 1; run <= runs; run++)); do
  shown="$(time_to_window "$program" "Letterloom")"
  times+=("$shown")
  if [ -n "$reference" ]; then
    yardstick="$(time_to_window "$reference" "Startup reference")"
    reference_times+=("$yardstick")
    ratios+=("$(awk -v a="$shown" -v b="$yardstick" 'BEGIN {printf "%.2f", a / b}')")
    echo "run $run: main window shown after $shown ms (yardstick $yardstick ms)"
  else
    echo "run $run: main window shown after $shown ms"
  fi
  sleep 0.5
done
echo "Wayland start-up to the shown main window over $runs runs: median $(median "${times[@]}") ms"
if [ -n "$reference" ]; then
  echo "yardstick median $(median "${reference_times[@]}") ms; median ratio $(median "${ratios[@]}")"
fi
