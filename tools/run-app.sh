#!/usr/bin/env bash
# Installs what is missing, builds the app and the loopback ordering service, starts the service on 127.0.0.1
# with a certificate authority made for this run only, and starts the app configured for it (that CA is an extra
# trust anchor of this run alone). Stopping the app stops the service and removes the run's files.
#
#   tools/run-app.sh [--no-service] [--screenshot FILE] [app link ...]
#
#   --no-service       start the app without a configured service: the built-in catalogue and the unavailable status
#   --screenshot FILE  write the window to FILE (PNG) once the start-up refreshes are over, then quit; works
#                      without a display
#   app links          e.g. quenderhofs-order://visit, handled as if opened from the desktop
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

with_service=1
screenshot=""
links=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-service) with_service=0 ;;
    --screenshot)
      [ $# -ge 2 ] || { echo "--screenshot needs a file name" >&2; exit 2; }
      screenshot=$2
      shift ;;
    --screenshot=*) screenshot=${1#--screenshot=} ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) links+=("$1") ;;
  esac
  shift
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -n "$screenshot" ]; then
    export QT_QPA_PLATFORM=offscreen
  else
    echo "No display found. On a machine without one, run the app under Xvfb:"
    echo "  xvfb-run -a -s '-screen 0 1280x1024x24' tools/run-app.sh"
    echo "or write the window to a picture instead:"
    echo "  tools/run-app.sh --screenshot window.png"
    exit 1
  fi
fi

say() { printf '==> %s\n' "$*"; }

say "Checking the Debian packages the app needs"
tools/install-deps.sh

build=build/app
mkdir -p build
say "Configuring the build in $build"
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF \
    >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  echo "Configuring failed (the log above is also in $build.configure.log)." >&2
  exit 1
fi
say "Building the app and the loopback ordering service (the first build takes a few minutes)"
cmake --build "$build" -j "$(nproc)" --target quenderhofs-deli quenderhofs-loopback-service

run=$(mktemp -d)
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT

echo '{}' > "$run/Info.json"
if [ "$with_service" = 1 ]; then
  say "Starting the loopback ordering service on 127.0.0.1 with a certificate authority for this run"
  bash tests/support/make-test-pki.sh "$run/pki" >"$run/pki.log" 2>&1 || { cat "$run/pki.log" >&2; exit 1; }
  base=""
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    "$build/tools/loopback_service/quenderhofs-loopback-service" --host 127.0.0.1 --port "$port" \
      --cert "$run/pki/server.pem" --key "$run/pki/server.key" --menu "$root/resources/catalogue.json" \
      > "$run/service.log" 2>&1 &
    service_pid=$!
    for _ in $(seq 50); do
      base=$(sed -n 's/^Serving the ordering service at //p' "$run/service.log")
      [ -n "$base" ] && break
      kill -0 "$service_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$base" ] && break
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
  done
  if [ -z "$base" ]; then
    echo "The loopback ordering service did not start:" >&2
    cat "$run/service.log" >&2
    exit 1
  fi
  say "The ordering service is running at $base"
  printf '{\n  "OrderingAPIBaseURL": "%s",\n  "PublicWebBaseURL": "%s/"\n}\n' "$base" "${base%/api}" > "$run/Info.json"
  export QUENDERHOFS_EXTRA_CA_FILE="$run/pki/ca.pem"
fi
export QUENDERHOFS_INFO_FILE="$run/Info.json"

args=()
if [ -n "$screenshot" ]; then
  mkdir -p "$(dirname "$screenshot")"
  args+=(--screenshot "$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")")
fi
if [ -n "$screenshot" ]; then
  say "Starting the app and writing its window to $screenshot"
else
  say "Starting the app window (closing it also stops the service)"
fi
"$build/src/app/quenderhofs-deli" ${args[@]+"${args[@]}"} ${links[@]+"${links[@]}"}
