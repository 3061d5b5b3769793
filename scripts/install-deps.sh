#!/bin/sh
# Installs what building, running and testing Zentaro needs on Debian 12.
set -e
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
# qt6-translations-l10n: Qt's own Polish texts (file dialogs, buttons) for the Polish programs.
PKGS="cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev"
PKGS="$PKGS zlib1g-dev fonts-dejavu-core"
# Only for tests: the Windows resource compiler checks the version resources, the others the
# desktop entries and the settings-file type that installation puts in place.
PKGS="$PKGS binutils-mingw-w64-x86-64 desktop-file-utils shared-mime-info"
# The Windows check: the settings library cross-built with MinGW-w64 and run under Wine; the
# LLVM resource compiler reads the resource scripts as well.
PKGS="$PKGS g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 llvm"
# The Debian package: cpack finds the programs' libraries with file and dpkg-shlibdeps; lintian
# checks the package. The Windows installer script is compiled with makensis.
PKGS="$PKGS dpkg-dev file lintian nsis"
# The Windows check runs under a Polish locale as well (Wine takes its code page from it).
PKGS="$PKGS locales"
# The fuzz targets: clang with libFuzzer and the sanitizers' runtime.
PKGS="$PKGS clang libclang-rt-14-dev"
# The settings report's tests read the PDF back with pdftotext and pdfinfo.
PKGS="$PKGS poppler-utils"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
if ! locale -a 2>/dev/null | grep -qix 'pl_PL.utf8'; then
    $SUDO sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    DEBIAN_FRONTEND=noninteractive $SUDO locale-gen
fi
