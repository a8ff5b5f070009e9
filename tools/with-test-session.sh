#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring, the accessibility bus (whose
# registry screen readers ask for applications), a throw-away home and runtime folder, so keychain, notification
# and screen-reader tests never touch the user's own session. Stops the keyring and the bus afterwards.
#
#   tools/with-test-session.sh [--own] command ...
#
# Inside a test session the command runs in that session, unless --own asks for a session of its own (a test that
# needs a keyring no other test uses at the same time).
set -euo pipefail
if [ "${1:-}" = --own ]; then
  shift
  exec env QD_IN_TEST_SESSION=1 dbus-run-session -- "$0" "$@"
fi
if [ "${QD_IN_TEST_SESSION:-}" != 1 ]; then
  exec env QD_IN_TEST_SESSION=1 dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
export HOME=$home XDG_RUNTIME_DIR=$runtime XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  XDG_CONFIG_HOME=$home/.config
# The in-app browser's engine (Chromium) refuses to start as root with its sandbox on, as CI runs; the app itself
# never turns the sandbox off.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
printf %s test-keyring-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
gkd=$!
# The accessibility bus; its registry starts on it when first asked for.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
a11y=$!
cleanup() {
  kill "$gkd" "$a11y" 2>/dev/null || true
  wait "$gkd" "$a11y" 2>/dev/null || true
  rm -rf "$home" "$runtime"
}
trap cleanup EXIT
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}
for name in org.freedesktop.secrets org.a11y.Bus; do
  for _ in $(seq 1 500); do
    owned "$name" && break
    sleep 0.01
  done
done
"$@"
