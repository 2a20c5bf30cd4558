#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking need.
# Idempotent and quiet when everything is already present.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libsqlcipher-dev libicu-dev libssl-dev libcurl4-openssl-dev
  libminizip-dev zlib1g-dev libsecret-1-dev libxss-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcrypt-dev
  libxlsxwriter-dev python3 python3-openpyxl python3-vobject zbar-tools unzip
  php-cli php8.2-fpm nginx-light openssl dbus-daemon dbus-bin
  gnome-keyring libsecret-tools
  clang libclang-rt-14-dev
  # looking at the program without a desktop, on X11 and on Wayland
  xvfb xauth weston qt6-wayland
  # the keyboard walk in a real X server and the screen-reader tree
  openbox xdotool x11-utils at-spi2-core python3-pyatspi
  # packaging and its checks
  dpkg-dev fakeroot desktop-file-utils appstream lintian man-db groff-base
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# The packaged services must not keep running: tests start their own copies.
for service in nginx php8.2-fpm; do
  if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl stop "$service" >/dev/null 2>&1 || true; fi
  if command -v service >/dev/null 2>&1; then $SUDO service "$service" stop >/dev/null 2>&1 || true; fi
done
