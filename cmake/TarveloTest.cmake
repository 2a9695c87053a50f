# tarvelo_add_test(NAME SOURCES... LIBS... [LABELS...])
# One QtTest executable and one CTest entry; the tests run offscreen, so no
# display is needed, and each gets its own settings folder. The label
# "threads" marks the tests that run work on other threads: the thread
# sanitizer's build (scripts/tsan.sh) runs those. (Tests that link
# failingallocation cannot be among them: the thread sanitizer's runtime
# keeps operator new and delete to itself.)
function(tarvelo_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    tarvelo_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config")
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
