#!/usr/bin/env bash
# Builds the Debian package of the desktop program and quorvista-cli into build/package/ (or
# $QUORVISTA_BUILD_DIR/package/) and checks it: the menu entry with
# desktop-file-validate, the AppStream description with appstreamcli, the
# package with lintian (errors and any hardening finding fail the script;
# warnings and infos are printed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR="${QUORVISTA_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" --target quorvista quorvista-cli -- -j"$(nproc)"

OUT="$BUILD_DIR/package"
rm -rf "$OUT"
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT" >/dev/null
rm -rf "$OUT/_CPack_Packages"
DEB="$(ls "$OUT"/quorvista_*.deb)"

CHECK="$(mktemp -d)"
trap 'rm -rf "$CHECK"' EXIT
dpkg-deb -x "$DEB" "$CHECK"
desktop-file-validate "$CHECK/usr/share/applications/quorvista.desktop"
appstreamcli validate --no-net "$CHECK"/usr/share/metainfo/*.metainfo.xml >/dev/null
# lintian says it would rather not run as root; the package is only read.
status=0
findings="$(lintian --display-info --fail-on error "$DEB" 2>&1)" || status=$?
printf '%s\n' "$findings" | grep -v "running with root privileges" || true
if [ "$status" -ne 0 ]; then
  echo "package: lintian found errors in $DEB" >&2
  exit 1
fi
# The program is built hardened (cmake/QuorvistaHardening.cmake).
if printf '%s\n' "$findings" | grep -q "hardening-"; then
  echo "package: lintian finds the program not hardened" >&2
  exit 1
fi
echo "package: $DEB"
