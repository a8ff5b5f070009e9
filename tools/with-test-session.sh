#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring, a throw-away home and runtime
# folder, so keychain and notification tests never touch the user's own session. Stops the keyring afterwards.
set -euo pipefail
if [ "${QD_IN_TEST_SESSION:-}" != 1 ]; then
  exec env QD_IN_TEST_SESSION=1 dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export HOME=$home XDG_RUNTIME_DIR=$runtime XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  XDG_CONFIG_HOME=$home/.config
printf %s test-keyring-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
gkd=$!
cleanup() { kill "$gkd" 2>/dev/null || true; wait "$gkd" 2>/dev/null || true; rm -rf "$home" "$runtime"; }
trap cleanup EXIT
for _ in $(seq 1 500); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    break
  fi
  sleep 0.01
done
"$@"
