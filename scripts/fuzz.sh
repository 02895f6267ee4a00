#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (fuzz_*.cpp) with clang and the
# sanitizers, and runs each for $LETTERLOOM_FUZZ_SECONDS seconds (60) from a
# copy of its seeds in tests/fuzz/corpus/<target>/. A crash, a sanitizer
# finding, an input that takes longer than 10 s or a leak fails the step,
# and the input is printed in base64 and hexadecimal.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${LETTERLOOM_FUZZ_SECONDS:-60}"
start=$(date +%s)
scripts/build-sanitize.sh letterloom_fuzz
build_dir="${LETTERLOOM_SANITIZE_DIR:-build-sanitize}"
# Absolute: the targets change their working folder.
work="$(realpath -m "$build_dir/fuzz-run")"
rm -rf "$work"
mkdir -p "$work"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_target() {
  local program="$1" name
  name="$(basename "$program")"
  mkdir -p "$work/$name/corpus" "$work/$name/findings"
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -r "tests/fuzz/corpus/$name/." "$work/$name/corpus/"; fi
  local options=()
  # The XML targets mutate with the names of the files they read.
  case "$name" in fuzz_project_file|fuzz_effect_file) options+=(-dict="$PWD/tests/fuzz/xml.dict") ;; esac
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${options[@]}" -artifact_prefix="$work/$name/findings/" "$work/$name/corpus" >"$work/$name/log" 2>&1
}

# As many targets at a time as there are processors.
programs=("$build_dir"/tests/fuzz/fuzz_*)
pids=()
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  run_target "$program" &
  pids+=($!)
  if ((${#pids[@]} >= $(nproc))); then wait "${pids[0]}" || true; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  log="$work/$name/log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' "$log" | tail -1)
  echo "$name: ${runs:-0} inputs run in ${seconds} s, coverage ${coverage:-0} edges, ${features:-0} features"
  findings=("$work/$name/findings"/*)
  if [ -e "${findings[0]}" ] || ! grep -q '^Done [0-9]* runs' "$log"; then
    status=1
    echo "== $name found a problem:"
    tail -n 60 "$log"
    for finding in "${findings[@]}"; do
      [ -e "$finding" ] || continue
      echo "-- input $(basename "$finding") ($(stat -c %s "$finding") bytes), base64:"
      base64 -w 76 "$finding" | head -c 20000
      echo
      echo "-- hexadecimal:"
      od -A x -t x1z -v "$finding" | head -n 200
    done
  fi
done
echo "Fuzz step: $(( $(date +%s) - start )) s"
exit "$status"
