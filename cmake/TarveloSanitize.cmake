# Checked builds, each in a build folder of its own and with clang:
#
#   -DTARVELO_SANITIZE=ON  AddressSanitizer and UndefinedBehaviorSanitizer on
#                          every target of the suite; any report ends the
#                          process, so a test that triggers one fails.
#   -DTARVELO_FUZZ=ON      the sanitizers plus coverage for libFuzzer, and the
#                          fuzz targets of tests/fuzz (one per reader).
#
# The flags go on the directory, before any target exists, because a
# sanitizer must see every object of a program: a library built without it
# hides the faults it exists to find.
option(TARVELO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
option(TARVELO_FUZZ "Build the libFuzzer targets; implies TARVELO_SANITIZE (clang)" OFF)
option(TARVELO_TSAN "Build everything with ThreadSanitizer (clang); not with the others" OFF)

if(TARVELO_TSAN)
    if(TARVELO_SANITIZE OR TARVELO_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVELO_TSAN needs clang and no other sanitizer: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=thread)
    add_compile_definitions(NDEBUG)
endif()

if(TARVELO_FUZZ)
    set(TARVELO_SANITIZE ON)
endif()

if(TARVELO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVELO_SANITIZE and TARVELO_FUZZ need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Line tables are enough for symbolized reports and cost little to build.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=address,undefined)
    # assert() as in the shipped build: the orcus parser's inline asserts
    # fire where it reads into the padding that keeps it inside its buffer
    # (spreadsheetparts.h). The suite's own Q_ASSERTs stay on in a Debug build.
    add_compile_definitions(NDEBUG)
endif()

if(TARVELO_FUZZ)
    # Coverage for every target; only the fuzz targets link libFuzzer itself.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
