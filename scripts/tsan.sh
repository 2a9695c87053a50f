#!/bin/sh
# Builds the tests that run work on other threads (CTest label "threads")
# with ThreadSanitizer (clang) into build-tsan/, and runs them; any report
# fails the run. Expects the packages of scripts/install-deps.sh.
set -eu
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 \
    -DTARVELO_TSAN=ON -DTARVELO_OPENMP=OFF -DTARVELO_BUILD_BENCH=OFF >/dev/null
tests=$(cd build-tsan && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
# shellcheck disable=SC2086 # one target per word
cmake --build build-tsan -j"$(nproc)" --target $tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/cmake/tsan.supp"
export TSAN_OPTIONS
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -L threads
