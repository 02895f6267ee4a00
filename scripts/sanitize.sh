#!/usr/bin/env bash
# Builds the core and font-movie tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding ends the test program) and runs
# them; a finding or a failed test fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
scripts/build-sanitize.sh letterloom_core_tests letterloom_fontmovie_tests
build_dir="${LETTERLOOM_SANITIZE_DIR:-build-sanitize}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build_dir/tests"
status=0
for program in letterloom_core_tests letterloom_fontmovie_tests; do
  echo "== $program with AddressSanitizer and UndefinedBehaviorSanitizer"
  ./"$program" --gtest_brief=1 || status=1
done
echo "Sanitizer step: $(( $(date +%s) - start )) s"
exit "$status"
