#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF >/dev/null
cmake --build build/app -j "$(nproc)" --target quenderhofs-deli >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. On a machine without one, run the app under Xvfb:"
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' tools/run-app.sh"
  exit 1
fi
exec build/app/src/app/quenderhofs-deli "$@"
