# Sourced by the checked-build scripts (scripts/sanitize.sh, scripts/fuzz.sh).
#
# How the sanitizers report: any report ends the process with an error, so
# the test or fuzz run that caused it fails; leaks that only libraries keep
# are suppressed by library name (cmake/lsan.supp).
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp:print_suppressions=0
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The checked build: clang, the sanitizers and the fuzz targets in
# build-sanitize/, -O1 (quick to build and to run), no benchmarks.
configure_checked_build() {
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 \
        -DTARVELO_FUZZ=ON -DTARVELO_OPENMP=OFF -DTARVELO_BUILD_BENCH=OFF >/dev/null
}
