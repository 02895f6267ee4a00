#!/usr/bin/env bash
# Installs what is missing, builds Letterloom and runs every test. Window
# tests run on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir="${LETTERLOOM_BUILD_DIR:-build}"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
