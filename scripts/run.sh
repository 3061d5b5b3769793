#!/bin/sh
# Builds Zentaro and starts the program of the chosen edition (pl, en or g3; pl by default).
# Further arguments go to the program, e.g. a settings file to open.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
EDITION=${1:-pl}
[ $# -gt 0 ] && shift
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target zentaro_"$EDITION"
exec ./build/zentaro_"$EDITION" "$@"
