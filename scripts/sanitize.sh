#!/bin/sh
# Builds the suite and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), together with the fuzz targets, into
# build-sanitize/, and runs every test under them (the fuzz runs are
# scripts/fuzz.sh). Expects the packages of scripts/install-deps.sh.
set -eu
cd "$(dirname "$0")/.."
. scripts/sanitizer-env.sh
configure_checked_build
cmake --build build-sanitize -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE fuzz
