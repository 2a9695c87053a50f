# Installing the suite: cmake --install BUILD --prefix DIR gives
#
#   DIR/lib/tarvelo/                         TARVELO_system, TARVELO_converter, Plotwright,
#                                            Languages/, Help/ (with its pictures)
#   DIR/bin/                                 relative symbolic links to the three programs
#   DIR/share/applications/                  a desktop entry per program
#   DIR/share/icons/hicolor/scalable/apps/   their icons
#
# Each program looks for its language files, its help pages and its companions
# in the folder of its own executable, so those stay together in one folder
# instead of putting Languages/ and Help/ among the commands of bin/. A program
# started through a link still finds them: on Linux the program's folder is
# that of the file the link points to.
#
# Include this after the programs' folders: a program is installed only when
# its target exists.

include(GNUInstallDirs)

set(TARVELO_INSTALL_APPDIR "${CMAKE_INSTALL_LIBDIR}/tarvelo")
file(RELATIVE_PATH tarvelo_bin_to_app "/${CMAKE_INSTALL_BINDIR}" "/${TARVELO_INSTALL_APPDIR}")
set(tarvelo_desktop_dir "${CMAKE_SOURCE_DIR}/desktop")

# Installs one program with its link, its desktop entry and its icon. The
# entry names the installed link by its full path, known only at install time
# (--prefix), so it is written then.
function(tarvelo_install_program target entry icon)
    if(NOT TARGET ${target})
        return()
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION "${TARVELO_INSTALL_APPDIR}")

    set(link "${CMAKE_BINARY_DIR}/install-links/${target}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/install-links")
    file(CREATE_LINK "${tarvelo_bin_to_app}/${target}" "${link}" SYMBOLIC)
    install(FILES "${link}" DESTINATION "${CMAKE_INSTALL_BINDIR}")

    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
            RENAME "${entry}.svg")

    set(template "${tarvelo_desktop_dir}/${entry}.desktop.in")
    set(written "${CMAKE_BINARY_DIR}/install-desktop/${entry}.desktop")
    install(CODE "
        set(TARVELO_TRYEXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
        set(TARVELO_EXEC \"\\\"\${TARVELO_TRYEXEC}\\\"\")
        configure_file(\"${template}\" \"${written}\" @ONLY)
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
             TYPE FILE FILES \"${written}\")
    ")
endfunction()

tarvelo_install_program(TARVELO_system tarvelo-system
                        "${CMAKE_SOURCE_DIR}/system/resources/icons/tarvelo.svg")
tarvelo_install_program(TARVELO_converter tarvelo-converter "${tarvelo_desktop_dir}/tarvelo-converter.svg")
tarvelo_install_program(Plotwright plotwright "${tarvelo_desktop_dir}/plotwright.svg")

if(TARGET TARVELO_system)
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/system/Languages" "${CMAKE_SOURCE_DIR}/system/Help"
            DESTINATION "${TARVELO_INSTALL_APPDIR}")
endif()
