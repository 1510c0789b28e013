#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need, and the packages named
# as arguments.
set -euo pipefail

# gcc: the tests build RNXCMP's Compact RINEX tools (C) when their sources are beside the checkout.
packages=(
  g++ gcc cmake ninja-build pkg-config mold
  qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  rtklib locales xvfb xauth x11-utils time
  proj-data zlib1g-dev libdeflate-dev
  desktop-file-utils appstream man-db
  librsvg2-bin cmark-gfm openssl curl
  qtkeychain-qt6-dev libssl-dev libcrypt-dev
  gpsd gpsd-clients python3-gps
  systemd
  libmicrohttpd-dev
  chromium chromium-driver python3-selenium libjs-chart.js
  "$@"
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The numeric-locale tests need a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
