#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Aktenlotse needs.
# Non-interactive and idempotent: packages already present are left alone.
set -euo pipefail

PAKETE=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libgtest-dev libgmock-dev
  nlohmann-json3-dev rapidjson-dev libfmt-dev libicu-dev libpcre2-dev libssl-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libqpdf-dev qpdf libpoppler-cpp-dev poppler-utils libzip-dev
  libsecret-1-dev gnome-keyring dbus dbus-x11 libsecret-tools
  libimgui-dev libglfw3-dev libgl-dev libgl1-mesa-dri libx11-dev libgtk-3-dev libstb-dev
  xvfb xauth xdotool x11-utils imagemagick
  chromium
  bindfs
)

fehlend=()
for p in "${PAKETE[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    fehlend+=("$p")
  fi
done

if [ "${#fehlend[@]}" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
