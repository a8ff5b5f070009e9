#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need. Idempotent and quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-svg-dev libfontconfig-dev libqt6opengl6-dev libgl-dev
  qt6-webengine-dev
  fonts-dejavu-core fonts-dejavu-extra tzdata
  libicu-dev nlohmann-json3-dev
  libcpp-httplib-dev openssl libssl-dev zlib1g-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus dbus-x11 xauth xvfb curl
  libcurl4-openssl-dev libproxy1-plugin-gsettings nghttp2-server
  at-spi2-core libatspi2.0-dev libglib2.0-dev gsettings-desktop-schemas libxcb1-dev libxtst-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-19 libclang-rt-19-dev
  desktop-file-utils appstream dpkg-dev libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} packages with apt: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Updating the package lists"
$sudo apt-get update -qq
echo "Downloading and installing (this can take a few minutes)"
# Only apt's download and set-up lines are shown; its warnings and errors reach the terminal as they are,
# and a failed install stops the script.
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" |
  { grep --line-buffered -E '^(Get:|Setting up )' || true; }
echo "Packages installed"
