#!/usr/bin/env bash
# Runs the browser tests: run.sh Z7_BINARY WEB_ROOT ARTEFACT_FOLDER. Installs playwright-core from
# the lock file when node_modules is missing; the browser is the machine's Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
if [ ! -d node_modules/playwright-core ]; then
  npm ci --no-audit --no-fund >/dev/null
fi
mkdir -p "$3"
Z7_BINARY="$1" Z7_WEB_ROOT="$2" Z7_ARTEFACTS="$3" exec node --test --test-concurrency=1 \
  "$here"/*.test.js
