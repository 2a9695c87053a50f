#!/bin/sh
# Builds the suite and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), together with the fuzz targets, into
# build-sanitize/, and runs every test under them (the fuzz runs are
# scripts/fuzz.sh). Expects the packages of scripts/install-deps.sh.
set -eu
cd "$(dirname "$0")/.."
. scripts/sanitizer-env.sh
# -O1 keeps the checked tests quick to build and run; line tables (set by
# the option) give reports with file and line.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 \
    -DTARVELO_FUZZ=ON -DTARVELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE fuzz
