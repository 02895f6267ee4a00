#!/usr/bin/env bash
# Configures build-sanitize/ (or $LETTERLOOM_SANITIZE_DIR) with Debian's
# clang, AddressSanitizer, UndefinedBehaviorSanitizer and the libFuzzer
# targets, and builds the targets named on the command line. Used by
# scripts/sanitize.sh and scripts/fuzz.sh, which share the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${LETTERLOOM_SANITIZE_DIR:-build-sanitize}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLETTERLOOM_SANITIZE=ON -DLETTERLOOM_FUZZ=ON -DLETTERLOOM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target "$@"
