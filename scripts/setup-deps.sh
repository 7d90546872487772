#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Korvane need.
# Safe to run again; works as root or through sudo.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # Qt 6 and what its CMake packages pull in
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  libgl-dev libegl-dev libxkbcommon-dev
  # libraries
  libc-ares-dev libsnmp-dev libldap-dev libzip-dev libcpp-httplib-dev libsqlite3-dev
  libsecret-1-dev libsodium-dev libpq-dev libssl-dev zlib1g-dev libsasl2-dev libre2-dev
  libsasl2-modules-gssapi-mit
  libxcb1-dev libxcb-res0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # real peers the tests start on 127.0.0.1
  dnsmasq-base snmpd snmp ldap-utils iproute2 iputils-ping fping
  postgresql sqlite3 xterm x11-utils dpkg-dev poppler-utils dbus-daemon faketime
  # running the window: fonts, a virtual display, desktop integration
  fonts-liberation xvfb xauth xdotool x11-apps imagemagick libcap2-bin
  shared-mime-info desktop-file-utils xdg-utils
)

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
# slapd asks questions on install; preseed nothing and let the tests run their own instance.
apt-get install -y --no-install-recommends slapd </dev/null || true
