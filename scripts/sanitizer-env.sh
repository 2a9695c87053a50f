# Sourced by the checked-build scripts: how the sanitizers report.
# Any report ends the process with an error, so the test or fuzz run that
# caused it fails; leaks that only Qt and the other libraries keep until
# exit are suppressed by library name (cmake/lsan.supp).
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
LSAN_OPTIONS=suppressions=$PWD/cmake/lsan.supp:print_suppressions=0
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
