#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need. Idempotent and quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libqt6opengl6-dev libgl-dev
  fonts-dejavu-core fonts-dejavu-extra tzdata
  libicu-dev nlohmann-json3-dev
  libcpp-httplib-dev openssl libssl-dev zlib1g-dev
  libsecret-1-dev gnome-keyring dbus dbus-x11 xauth xvfb
  libgtest-dev libgmock-dev googletest libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
