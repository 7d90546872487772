#!/usr/bin/env bash
# The Debian package made from this build extracts into a scratch root with the
# programs, the desktop entry, the file types, the icons and the sample project, and
# the extracted korvanectl runs.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/pkg/korvane_*.deb)
dpkg-deb -f "$deb" Package | grep -qx korvane
dpkg-deb -f "$deb" Depends | grep -q libqt6
dpkg -x "$deb" "$scratch/root"
r=$scratch/root
fail() { echo "package: $*" >&2; exit 1; }
for f in usr/bin/korvane usr/bin/korvanectl; do [ -x "$r/$f" ] || fail "no $f"; done
if [ -x "$build/server/nodeledger-lite" ]; then [ -x "$r/usr/bin/nodeledger-lite" ] || fail "no nodeledger-lite"; fi
grep -qx 'Exec=korvane %f' "$r/usr/share/applications/korvane.desktop" || fail "desktop entry"
grep -q '^MimeType=application/x-korvane-project;' "$r/usr/share/applications/korvane.desktop" || fail "desktop types"
for g in net kmap kpics kcmd; do
    grep -q "<glob pattern=\"\\*.$g\"/>" "$r/usr/share/mime/packages/korvane.xml" || fail "no type for *.$g"
done
[ -f "$r/usr/share/icons/hicolor/scalable/apps/korvane.svg" ] || fail "no scalable icon"
for s in 32 48 64 128; do [ -f "$r/usr/share/icons/hicolor/${s}x${s}/apps/korvane.png" ] || fail "no ${s}px icon"; done
head -c 20 "$r/usr/share/korvane/sample.net" | grep -q 'NetMap bin data file' || fail "no sample project"
[ -f "$r/usr/lib/sysctl.d/60-korvane-ping.conf" ] || fail "no ping arrangement"
"$r/usr/bin/korvanectl" default-project -o "$scratch/default.net"
head -c 20 "$scratch/default.net" | grep -q 'NetMap bin data file' || fail "korvanectl from the package"
echo "package ok: $(basename "$deb")"
