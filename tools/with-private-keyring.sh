#!/usr/bin/env bash
# Runs a command in a private D-Bus session whose Secret Service is a throw-away, unlocked gnome-keyring keeping its
# files in FOLDER: for a desktop where no Secret Service answers, so that the app can still keep order lookups
# while it runs. Everything else (home, settings, display) stays the caller's. Stops the keyring afterwards.
#
#   tools/with-private-keyring.sh FOLDER command ...
set -euo pipefail
if [ "${QD_IN_PRIVATE_KEYRING:-}" != 1 ]; then
  exec env QD_IN_PRIVATE_KEYRING=1 dbus-run-session -- "$0" "$@"
fi
folder=$1
shift
mkdir -p "$folder/data" "$folder/control"
chmod 700 "$folder" "$folder/control"
# A session without a login (xvfb-run from a plain shell) may have no runtime folder: this one lends its own, as a
# login would, so that Qt and the keyring need not fall back to a shared one in /tmp.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  mkdir -p "$folder/runtime"
  chmod 700 "$folder/runtime"
  export XDG_RUNTIME_DIR=$folder/runtime
fi
# A password nobody needs again: the keyring ends with the session.
head -c 18 /dev/urandom | base64 | XDG_DATA_HOME="$folder/data" \
  gnome-keyring-daemon --foreground --unlock --components=secrets --control-directory="$folder/control" \
  >/dev/null 2>&1 &
keyring=$!
trap 'kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true' EXIT
for _ in $(seq 1 500); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
  sleep 0.01
done
"$@"
