# qcustomplot.h, with the Qt modules it includes whole, takes most of each
# chart file's compile time (some 18 s with the sanitizers). Each library that
# draws charts parses it once. (Tests are one file each and gain nothing.)
# Runs once every target exists.
function(tarvelo_precompile_chart_header directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(links ${target} LINK_LIBRARIES)
        if(type STREQUAL "STATIC_LIBRARY" AND "QCustomPlotQt6::QCustomPlotQt6" IN_LIST links)
            target_precompile_headers(${target} PRIVATE <qcustomplot.h>)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        tarvelo_precompile_chart_header(${subdirectory})
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvelo_precompile_chart_header ${CMAKE_SOURCE_DIR})
