#!/usr/bin/env bash
# Publishes a release for the updater: writes the version file that names the package
# and its SHA-256, signs it with the release key (Ed25519, OpenSSL 3) and lays out the
# folder the update server serves:
#   OUTDIR/korvane/version, OUTDIR/korvane/version.sig, OUTDIR/korvane/PACKAGE
# The private key never enters the repository; the program carries the public key.
set -euo pipefail
if [ $# -ne 7 ]; then
    echo "usage: $0 KEY.pem PACKAGE.deb 'Korvane v1.1' 1.1.0.00.00 https://SERVER/ NOTES.html OUTDIR" >&2
    exit 2
fi
key=$1 package=$2 shown=$3 dig=$4 server=${5%/}/ notes=$6 out=$7
name=$(basename "$package")
mkdir -p "$out/korvane"
cp "$package" "$out/korvane/$name"
hash=$(sha256sum "$package" | cut -d' ' -f1)
{
    printf '%s%s\n' '{7734C7FF-FDE6-4E97-962D-C451AD95404C}' "$shown"
    printf '%s%s\n' '{BCC865CC-1E4B-47DD-B175-DCC97B10DEF4}' "$dig"
    printf '%s%s\n' '{7A3B647D-B5DA-446B-8A3B-C62660BACA67}' "${server}korvane/$name"
    printf '%s%s\n' '{41FD66FB-1818-49DF-8BC5-D314B840B28D}' "$name"
    printf '%s%s\n' '{5F0C2B7E-8A41-4C3D-9E6B-2D7A1F4C8B90}' "$hash"
    cat "$notes"
} > "$out/korvane/version"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$out/korvane/version" -out "$out/korvane/version.sig"
# The signature must check with the key the program carries.
openssl pkey -in "$key" -pubout -out "$out/.pub.pem"
openssl pkeyutl -verify -rawin -pubin -inkey "$out/.pub.pem" -in "$out/korvane/version" \
    -sigfile "$out/korvane/version.sig" >/dev/null
rm -f "$out/.pub.pem"
echo "public key: $(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n')"
