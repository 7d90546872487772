#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
bash scripts/build.sh
# ICMP echo without root needs either ping sockets or the raw-socket capability.
if [ "$(id -u)" -eq 0 ]; then setcap cap_net_raw+ep build/src/app/korvane 2>/dev/null || true
else sudo setcap cap_net_raw+ep build/src/app/korvane 2>/dev/null || true; fi
exec build/src/app/korvane "$@"
