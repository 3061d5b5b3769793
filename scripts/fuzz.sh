#!/bin/sh
# Runs every fuzz target for SECONDS seconds each (default 600), with AddressSanitizer and
# UndefinedBehaviorSanitizer: sh scripts/fuzz.sh [SECONDS]. An input that breaks a check is
# saved in the current folder as crash-* (or leak-*, timeout-*); run the target on that file
# alone to see it again, e.g. build-fuzz/fuzz/fuzz_json_import crash-1234...
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-600}
sh scripts/install-deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZENTARO_FUZZ=ON -DZENTARO_SANITIZE=address,undefined -DZENTARO_BUILD_TESTS=OFF \
    -DZENTARO_FUZZ_SECONDS="$SECONDS_EACH"
cmake --build build-fuzz -j"$JOBS" --target zentaro_fuzzers
ctest --test-dir build-fuzz --output-on-failure -j"$JOBS" -L fuzz
