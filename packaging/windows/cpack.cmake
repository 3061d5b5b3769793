# The Windows packages, made by `cpack` in the build folder from what `cmake --install` puts in
# place (the programs with Qt's libraries and plugins, through the deploy rules of app/):
#   NSIS  an installer into Program Files, with Start-menu entries for the three programs, the
#         icon, the *.orvik association, an uninstaller and the licence notices shown first;
#   ZIP   the same folder, to copy.
# Needs ZENTARO_ICON_FILE (the program's .ico). Included before include(CPack).
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zentaro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zentaro)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/notices.txt)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Zentaro)
set(CPACK_NSIS_DISPLAY_NAME Zentaro)
set(CPACK_NSIS_MUI_ICON ${ZENTARO_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${ZENTARO_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\zentaro_pl.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# Start-menu entries: program, then caption.
set(CPACK_PACKAGE_EXECUTABLES
    zentaro_pl "Zentaro (polski)"
    zentaro_en "Zentaro (English)"
    zentaro_g3 "Zentaro G3")

# *.orvik: opened by zentaro_pl with a double-click; the other two under "Open with". The
# keys go where the installation goes (all users, or the current one).
set(install "")
set(uninstall "")
foreach(ed pl en g3)
    set(id "Zentaro.Settings.${ed}")
    set(exe "$INSTDIR\\bin\\zentaro_${ed}.exe")
    string(APPEND install
        "WriteRegStr SHCTX 'Software\\Classes\\${id}' '' 'Zentaro settings'\n"
        "WriteRegStr SHCTX 'Software\\Classes\\${id}\\DefaultIcon' '' '${exe},0'\n"
        "WriteRegStr SHCTX 'Software\\Classes\\${id}\\shell\\open\\command' '' '\"${exe}\" \"%1\"'\n"
        "WriteRegStr SHCTX 'Software\\Classes\\.orvik\\OpenWithProgids' '${id}' ''\n")
    string(APPEND uninstall
        "DeleteRegKey SHCTX 'Software\\Classes\\${id}'\n"
        "DeleteRegValue SHCTX 'Software\\Classes\\.orvik\\OpenWithProgids' '${id}'\n")
endforeach()
string(APPEND install
    "WriteRegStr SHCTX 'Software\\Classes\\.orvik' '' 'Zentaro.Settings.pl'\n"
    "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
string(APPEND uninstall
    "DeleteRegKey /ifempty SHCTX 'Software\\Classes\\.orvik\\OpenWithProgids'\n"
    "ReadRegStr $0 SHCTX 'Software\\Classes\\.orvik' ''\n"
    "StrCmp $0 'Zentaro.Settings.pl' 0 +2\n"
    "DeleteRegKey SHCTX 'Software\\Classes\\.orvik'\n"
    "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "${install}")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${uninstall}")
