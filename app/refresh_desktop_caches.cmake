# Run by `cmake --install` after the desktop files are in place. The desktop reads the file
# types, the menu entries and the icons from caches; refresh them, unless installing into a
# staging directory (DESTDIR), whose packager does that on the target system.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${ZENTARO_DATADIR}")
if(IS_ABSOLUTE "${ZENTARO_DATADIR}")
    set(share "${ZENTARO_DATADIR}")
endif()

find_program(update_mime update-mime-database)
find_program(update_desktop update-desktop-database)
find_program(update_icons gtk-update-icon-cache)
if(update_mime)
    message(STATUS "Refreshing the file types in ${share}/mime")
    execute_process(COMMAND "${update_mime}" "${share}/mime")
endif()
if(update_desktop)
    execute_process(COMMAND "${update_desktop}" -q "${share}/applications")
endif()
if(update_icons AND EXISTS "${share}/icons/hicolor/index.theme")
    execute_process(COMMAND "${update_icons}" -q "${share}/icons/hicolor")
endif()
