#!/usr/bin/env bash
# Installs what is missing, builds Letterloom and runs every test. Window
# tests run on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# playwright-core and puppeteer-core for the browser tests (Chromium, Firefox).
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/puppeteer-core ]; then
  npm ci --no-audit --no-fund || npm install --no-audit --no-fund
fi
scripts/build.sh
build_dir="${LETTERLOOM_BUILD_DIR:-build}"
# -noreset: the server must not reset between two test programs, or one that
# connects at that moment fails to open the display.
(cd "$build_dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)")
scripts/test-package.sh "$build_dir"  # the Debian package, installed, used, removed
scripts/sanitize.sh
scripts/fuzz.sh
