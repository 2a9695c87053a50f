#!/bin/sh
# Replays every fuzz corpus and runs each fuzz target for a fixed number of
# runs from a fixed seed (tests/fuzz/CMakeLists.txt), in the build of
# scripts/sanitize.sh, which it builds first when needed.
#
# For a longer search of one target, run it by hand, e.g.
#   build-sanitize/bin/fuzz_database -max_total_time=600 -max_len=4096 \
#       /tmp/new-inputs tests/fuzz/corpus/fuzz_database
# and add each input it reports to the corpus once the fault is fixed.
set -eu
cd "$(dirname "$0")/.."
. scripts/sanitizer-env.sh
[ -f build-sanitize/CMakeCache.txt ] || configure_checked_build
cmake --build build-sanitize -j"$(nproc)"
# Each fuzzer is one process on one core.
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -L fuzz
