#!/bin/sh
# Installs what building, running and testing Zentaro needs on Debian 12.
set -e
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
PKGS="cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev zlib1g-dev fonts-dejavu-core"
# Only for tests: the Windows resource compiler checks the version resources, the others the
# desktop entries and the settings-file type that installation puts in place.
PKGS="$PKGS binutils-mingw-w64-x86-64 desktop-file-utils shared-mime-info"
# The fuzz targets: clang with libFuzzer and the sanitizers' runtime.
PKGS="$PKGS clang libclang-rt-14-dev"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
