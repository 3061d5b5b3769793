#!/bin/sh
# Builds the screenshot helper and saves a picture of each tab page of the main window, for
# every edition built, under a virtual X server. Pictures go to build/screenshots (or $1).
set -e
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
missing=""
for p in xvfb xauth; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
OUT=${1:-build/screenshots}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target zentaro-screenshots
mkdir -p "$OUT"
for ed in pl en g3; do
    xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
        ./build/tools/zentaro-screenshots "$OUT" "$ed" || echo "edition $ed not available"
done
