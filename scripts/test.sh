#!/bin/sh
# Builds Zentaro and runs every test: once as released, once with AddressSanitizer
# and UndefinedBehaviorSanitizer; then each fuzz target briefly (scripts/fuzz.sh runs them
# longer).
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZENTARO_SANITIZE=address,undefined
cmake --build build-asan -j"$JOBS"
ctest --test-dir build-asan --output-on-failure -j"$JOBS" -LE benchmark

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZENTARO_FUZZ=ON -DZENTARO_SANITIZE=address,undefined -DZENTARO_BUILD_TESTS=OFF \
    -DZENTARO_FUZZ_SECONDS=0
cmake --build build-fuzz -j"$JOBS" --target zentaro_fuzzers
ctest --test-dir build-fuzz --output-on-failure -j"$JOBS" -L fuzz
