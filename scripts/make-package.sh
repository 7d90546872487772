#!/usr/bin/env bash
# Builds the program and makes its Debian package in ./build; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@" >&2
(cd build && cpack -G DEB >&2)
ls -t build/korvane_*.deb | head -n 1
