#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh
# ICMP echo needs ping sockets (net.ipv4.ping_group_range holds one of our groups) or
# the raw-socket capability, which the program uses only to open its sockets at start.
read -r lo hi < /proc/sys/net/ipv4/ping_group_range || { lo=1; hi=0; }
allowed=no
for g in $(id -G); do [ "$g" -ge "$lo" ] && [ "$g" -le "$hi" ] && allowed=yes; done
if [ "$allowed" = no ]; then
  if [ "$(id -u)" -eq 0 ]; then setcap cap_net_raw+ep build/src/app/korvane 2>/dev/null || true
  else sudo setcap cap_net_raw+ep build/src/app/korvane 2>/dev/null || true; fi
fi
exec build/src/app/korvane "$@"
