#!/usr/bin/env bash
# Installs what is missing, builds the app and the loopback ordering service, starts the service on 127.0.0.1
# with a certificate authority made for this run only, and starts the app configured for it (that CA is an extra
# trust anchor of this run alone). Web pages the app opens, the hosted payment page among them, show in a small
# payment window that trusts that CA too ($QUENDERHOFS_WEB_BROWSER). The run keeps the app's bag, orders,
# favourites and usuals in a folder of its own; closing the window stops the service and removes that folder, since
# the service's orders end with it.
#
#   tools/run-app.sh [options] [app link ...]
#
#   --no-service            start the app without a configured service: the built-in catalogue and the
#                           unavailable status
#   --screenshot FILE       write the window to FILE (PNG) once the start-up refreshes are over, then quit; works
#                           without a display
#   --jobs N                build with at most N jobs at once (default: one per processor)
#   --kitchen-step SECONDS  how long the kitchen keeps a paid order received, preparing and ready before it moves
#                           on (default 20; 0: only by hand, on the kitchen page)
#   --hours HH:MM-HH:MM     the deli's daily hours, Central Time (default: around the clock, so that an order can
#                           be tried at any hour)
#   app links               e.g. quenderhofs-order://visit, handled as if opened from the desktop. While a window
#                           of this command is open, another run hands its links to that window and starts nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

with_service=1
screenshot=""
jobs=$(nproc)
kitchen_step=20
hours=""
links=()
usage() { sed -n '9,21p' "$0" | cut -c3-; }
value_of() {  # option value
  [ $# -ge 2 ] || { echo "$1 needs a value" >&2; exit 2; }
  printf '%s' "$2"
}
while [ $# -gt 0 ]; do
  case "$1" in
    --no-service) with_service=0 ;;
    --screenshot) screenshot=$(value_of "$@"); shift ;;
    --screenshot=*) screenshot=${1#--screenshot=} ;;
    --jobs) jobs=$(value_of "$@"); shift ;;
    --jobs=*) jobs=${1#--jobs=} ;;
    --kitchen-step) kitchen_step=$(value_of "$@"); shift ;;
    --kitchen-step=*) kitchen_step=${1#--kitchen-step=} ;;
    --hours) hours=$(value_of "$@"); shift ;;
    --hours=*) hours=${1#--hours=} ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "unknown option $1" >&2; usage >&2; exit 2 ;;
    *) links+=("$1") ;;
  esac
  shift
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a whole number of at least 1" >&2; exit 2; }
[[ "$kitchen_step" =~ ^[0-9]+$ ]] || { echo "--kitchen-step needs a whole number of seconds" >&2; exit 2; }
[[ -z "$hours" || "$hours" =~ ^[0-2][0-9]:[0-5][0-9]-[0-2][0-9]:[0-5][0-9]$ ]] ||
  { echo "--hours needs opening and closing times such as 07:00-22:00" >&2; exit 2; }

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

# Runs a build command with its output in LOG, showing one line that follows its progress; on failure the errors
# (or the log's end) are shown.
build_quietly() {  # LOG TITLE command ...
  local log=$1 title=$2
  shift 2
  "$@" >>"$log" 2>&1 &
  local build=$! progress="" last=""
  [ -t 1 ] || say "$title (log: $log)"
  while kill -0 "$build" 2>/dev/null; do
    if [ -t 1 ]; then
      # Make prints "[ 42%]", Ninja "[12/345]".
      progress=$(sed -nE 's/^\[ *([0-9]+%)\].*/\1/p; s/^\[([0-9]+\/[0-9]+)\].*/\1/p' "$log" | tail -n 1)
      [ "$progress" = "$last" ] || printf '\r\033[K==> %s (log: %s) %s' "$title" "$log" "$progress"
      last=$progress
    fi
    sleep 0.5
  done
  local status=0
  wait "$build" || status=$?
  [ -t 1 ] && printf '\r\033[K==> %s (log: %s) %s\n' "$title" "$log" "$([ $status = 0 ] && echo done || echo failed)"
  if [ $status != 0 ]; then
    grep -E -A5 '(error|Error)[: ]' "$log" | head -60 >&2 || true
    tail -n 15 "$log" >&2
    echo "The build failed; its whole output is in $log." >&2
  fi
  return $status
}

# Whether a Secret Service (the desktop's keyring: GNOME Keyring, KWallet, ...) answers on this session's bus. It
# never starts a bus of its own: with no session bus there is none to ask.
secret_service_answers() {
  local address=${DBUS_SESSION_BUS_ADDRESS:-}
  if [ -z "$address" ]; then
    [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ] || return 1
    address=unix:path=$XDG_RUNTIME_DIR/bus
  fi
  timeout 15 dbus-send --bus="$address" --print-reply --reply-timeout=10000 --dest=org.freedesktop.secrets \
    /org/freedesktop/secrets org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Service \
    string:Collections >/dev/null 2>&1
}

# What this run left in the desktop's keyring for its service's orders (their lookup tokens, and a pending checkout
# of one of them): nothing can look those orders up once the service stops, and a pending checkout left behind
# would lock the next run's bag.
forget_run_orders() {  # ORIGIN CA
  local ids pending
  ids=$(curl -fsS --max-time 10 --cacert "$2" "$1/kitchen" | grep -oE 'QD-[0-9A-F]{20}' | sort -u) || return 0
  local service=com.quenderhofsdeli.order-lookups
  pending=$(secret-tool lookup service "$service" account connected-pending-checkout 2>/dev/null || true)
  for id in $ids; do
    secret-tool clear service "$service" account "$id" 2>/dev/null || true
    case "$pending" in *"\"$id\""*) secret-tool clear service "$service" account connected-pending-checkout ;; esac
  done
}

tools/install-deps.sh

build=build/app
mkdir -p build
log=$build.build.log
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  echo "Configuring the build failed (the output above is also in $log)." >&2
  exit 1
fi
build_quietly "$log" "Building the app, the loopback ordering service and its payment window" \
  cmake --build "$build" -j "$jobs" --target quenderhofs-deli qd_app_icons quenderhofs-loopback-service \
  quenderhofs-payment-window || exit 1
app=$build/src/app/quenderhofs-deli

# One window for this command, apart from an installed app's: a second run hands its links to it.
runtime=${XDG_RUNTIME_DIR:-}
[ -n "$runtime" ] && [ -d "$runtime" ] || runtime=${TMPDIR:-/tmp}
export QUENDERHOFS_INSTANCE_NAME=$runtime/quenderhofs-deli-run-app-$(id -u).instance
if [ -z "$screenshot" ] && "$app" --hand-off ${links[@]+"${links[@]}"}; then
  if [ ${#links[@]} -gt 0 ]; then
    say "The app is already open: its window got ${links[*]}"
  else
    say "The app is already open: its window came to the front"
  fi
  exit 0
fi

run=$(mktemp -d)
service_pid=""
desktop_keyring=0
origin=""
cleanup() {
  if [ "$desktop_keyring" = 1 ] && [ -n "$origin" ]; then
    forget_run_orders "$origin" "$run/pki/ca.pem" || true
  fi
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT
# The run's own settings and caches: the orders and bag of this run's service end with it.
export XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache

echo '{}' > "$run/Info.json"
if [ "$with_service" = 1 ]; then
  bash tests/support/make-test-pki.sh "$run/pki" >"$run/pki.log" 2>&1 || { cat "$run/pki.log" >&2; exit 1; }
  service_args=(--cert "$run/pki/server.pem" --key "$run/pki/server.key" --menu "$root/resources/catalogue.json"
    --kitchen-step "$kitchen_step")
  [ -z "$hours" ] || service_args+=(--hours "$hours")
  base=""
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    "$build/tools/loopback_service/quenderhofs-loopback-service" --host 127.0.0.1 --port "$port" \
      "${service_args[@]}" > "$run/service.log" 2>&1 &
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
    # Options the service refuses fail every port alike.
    grep -q '^usage:' "$run/service.log" && break
  done
  if [ -z "$base" ]; then
    echo "The loopback ordering service did not start:" >&2
    cat "$run/service.log" >&2
    exit 1
  fi
  origin=${base%/api}
  say "The loopback ordering service answers at $base"
  if [ "$kitchen_step" = 0 ]; then
    say "Its kitchen moves paid orders on only by hand, at $origin/kitchen"
  else
    say "Its kitchen moves paid orders on every $kitchen_step s; $origin/kitchen moves or cancels them by hand"
  fi
  printf '{\n  "OrderingAPIBaseURL": "%s",\n  "PublicWebBaseURL": "%s/"\n}\n' "$base" "$origin" > "$run/Info.json"
  export QUENDERHOFS_EXTRA_CA_FILE="$run/pki/ca.pem"
  # The desktop's browser would not trust this run's authority: web pages the app opens (the hosted payment page
  # among them) go to a small browser window on the app's own engine that does, and that hands the payment's
  # return link back to the app.
  export QUENDERHOFS_WEB_BROWSER="$root/$build/tools/payment_window/quenderhofs-payment-window"
  # Its engine's chatter (start-up settings, the run's authority it cannot verify alone) stays out of this terminal.
  export QUENDERHOFS_PAYMENT_WINDOW_LOG="$root/$build.payment-window.log"
  : > "$QUENDERHOFS_PAYMENT_WINDOW_LOG"
fi
# The web engine (Chromium) refuses to start as root with its sandbox on; the app never turns it off itself.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QUENDERHOFS_INFO_FILE="$run/Info.json"

args=()
if [ -n "$screenshot" ]; then
  mkdir -p "$(dirname "$screenshot")"
  args+=(--screenshot "$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")")
fi

# Order lookups need a Secret Service. The desktop's is used when it answers; otherwise the app runs in a private
# session with a keyring that lasts as long as the window.
launch=()
if secret_service_answers; then
  desktop_keyring=1
else
  say "No Secret Service answers on this session: the app gets a private session with a throw-away keyring"
  launch=(tools/with-private-keyring.sh "$run/keyring")
fi
if [ -n "$screenshot" ]; then
  say "Starting the app and writing its window to $screenshot"
elif [ "$with_service" = 1 ]; then
  say "Starting the app window (closing it also stops the service)"
else
  say "Starting the app window"
fi
${launch[@]+"${launch[@]}"} "$app" ${args[@]+"${args[@]}"} ${links[@]+"${links[@]}"}
