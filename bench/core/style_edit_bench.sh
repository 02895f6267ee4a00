#!/usr/bin/env bash
# The style-edit benchmark with its reference, then the system calls of one
# edit and of one plain write of the files it changes, counted with strace
# (runs of COUNT and of none, so that start-up drops out).
#
#   bench/core/style_edit_bench.sh [build folder] [COUNT]
set -euo pipefail

build="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
count="${2:-500}"
bench="$build/bench/StyleEdit_bench"
[ -x "$bench" ] || { echo "No benchmark at $bench (build it first)" >&2; exit 1; }

"$bench"

if ! command -v strace >/dev/null 2>&1; then
  echo "strace is not installed: no system-call counts" >&2
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# strace -c -f of one side: "syscall calls" lines, "total" among them.
counts() {
  strace -c -f -o "$work/strace" "$bench" --only "$1" "$2" >/dev/null
  awk '$1 ~ /^[0-9.]+$/ && NF >= 5 { print $NF, $4 }' "$work/strace" | sort
}
for side in edit plain; do
  counts "$side" 0 >"$work/base"
  counts "$side" "$count" >"$work/loaded"
  echo "== $side: system calls each (over $count, start-up taken off)"
  join -a 2 -e 0 -o 0,1.2,2.2 "$work/base" "$work/loaded" |
    awk -v n="$count" '{ d = ($3 - $2) / n; if (d >= 0.01) printf "  %-16s %8.2f\n", $1, d }' |
    sort -k2 -n -r
done
