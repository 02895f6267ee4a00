#!/usr/bin/env bash
# Installs what is missing, builds Letterloom and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${LETTERLOOM_BUILD_DIR:-build}/stage/letterloom" "$@"
