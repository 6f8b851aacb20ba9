# The Windows delivery: QVD_Editor.exe and the command line qvd.exe with the Qt and compiler run-time DLLs beside it and Qt's plugins in the
# folders Qt's deployment tool (windeployqt) puts them in, all stripped; packed as a zip and as an installer made by
# NSIS with a Start-menu entry:
#   cpack -G "ZIP;NSIS"        (tools/build-windows.sh runs it)
# The packages hold what is installed as the component windows_package, and nothing else the project installs.
set(QVD_PACKAGE_COMPONENT windows_package)

# The programs and Qt's libraries, at the top of the folder.
install(TARGETS QVD_Editor qvd RUNTIME DESTINATION . COMPONENT ${QVD_PACKAGE_COMPONENT})
foreach(module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION . COMPONENT ${QVD_PACKAGE_COMPONENT})
endforeach()

# Qt's plugins, each kind in its own folder beside the program, where Qt looks for them.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms COMPONENT ${QVD_PACKAGE_COMPONENT})
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles COMPONENT ${QVD_PACKAGE_COMPONENT})
foreach(plugin QGifPlugin QICOPlugin QJpegPlugin)
    if(TARGET Qt6::${plugin})
        install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION imageformats COMPONENT ${QVD_PACKAGE_COMPONENT})
    endif()
endforeach()

# The compiler's run-time DLLs, stripped of their debugging information into the build folder.
set(QVD_RUNTIME_DLLS)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The compiler's run-time library ${dll} was not found")
    endif()
    set(stripped ${CMAKE_BINARY_DIR}/runtime/${dll})
    add_custom_command(OUTPUT ${stripped}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/runtime
                       COMMAND ${CMAKE_STRIP} --strip-debug -o ${stripped} ${found}
                       DEPENDS ${found} VERBATIM)
    list(APPEND QVD_RUNTIME_DLLS ${stripped})
endforeach()
add_custom_target(qvd_runtime_dlls ALL DEPENDS ${QVD_RUNTIME_DLLS})
install(FILES ${QVD_RUNTIME_DLLS} DESTINATION . COMPONENT ${QVD_PACKAGE_COMPONENT})

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${QVD_PACKAGE_COMPONENT};/")
set(CPACK_PACKAGE_NAME QVD_Editor)
set(CPACK_PACKAGE_VENDOR "Quorvald Editor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the save files of Quorvald")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME QVD_Editor-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quorvald Editor")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Quorvald Editor")
set(CPACK_STRIP_FILES ON)
# The installer's version block (VIProductVersion takes four numbers) and names.
if(PROJECT_VERSION_PATCH STREQUAL "")
    set(CPACK_QVD_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
else()
    set(CPACK_QVD_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
endif()
set(CPACK_QVD_COMPANY "The Quorvald Editor developers")
set(CPACK_QVD_COPYRIGHT "${QVD_RESOURCE_COPYRIGHT}")

# The installer (packaging/windows/NSIS.template.in, in place of CPack's own script): for the user who runs it,
# without an administrator, into $LOCALAPPDATA\Programs\Quorvald Editor, with a Start-menu entry "Quorvald Editor" in
# the user's Start menu, an uninstaller (Settings > Apps, under HKEY_CURRENT_USER) and "Open with" for the slots; in
# Korean or English. The entry starts the editor as the Linux menu entry does, with --choose-folder: it starts in the
# installation folder, where there is no slot, so the editor asks for the save folder (and remembers it).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Quorvald Editor.lnk' '$INSTDIR\\QVD_Editor.exe' '--choose-folder'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$STARTMENU_FOLDER\\Quorvald Editor.lnk'")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "Quorvald Editor")
set(CPACK_NSIS_DISPLAY_NAME "Quorvald Editor ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME QVD_Editor.exe)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\Programs")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer's picture of its own (packaging/windows/installer-picture.svg.in, the icon's drawing put in), rendered
# by rsvg-convert and made a bitmap, the only kind NSIS takes, by tools/windows/png-to-bmp.pl.
file(READ ${CMAKE_SOURCE_DIR}/desktop/qvd-editor.svg QVD_ICON_DRAWING)
string(REGEX REPLACE "^.*<svg[^>]*>" "" QVD_ICON_DRAWING "${QVD_ICON_DRAWING}")
string(REGEX REPLACE "</svg>.*$" "" QVD_ICON_DRAWING "${QVD_ICON_DRAWING}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/installer-picture.svg.in
               ${CMAKE_BINARY_DIR}/installer-picture.svg @ONLY)
find_program(QVD_PERL perl REQUIRED)
set(CPACK_QVD_INSTALLER_PICTURE ${CMAKE_BINARY_DIR}/installer-picture.bmp)
add_custom_command(OUTPUT ${CPACK_QVD_INSTALLER_PICTURE}
                   COMMAND ${QVD_RSVG_CONVERT} --format=png --output=${CMAKE_BINARY_DIR}/installer-picture.png
                           ${CMAKE_BINARY_DIR}/installer-picture.svg
                   COMMAND ${QVD_PERL} ${CMAKE_SOURCE_DIR}/tools/windows/png-to-bmp.pl
                           ${CMAKE_BINARY_DIR}/installer-picture.png ${CPACK_QVD_INSTALLER_PICTURE}
                   DEPENDS ${CMAKE_BINARY_DIR}/installer-picture.svg ${CMAKE_SOURCE_DIR}/tools/windows/png-to-bmp.pl
                   VERBATIM)
add_custom_target(qvd_installer_picture ALL DEPENDS ${CPACK_QVD_INSTALLER_PICTURE})

# The installer and the uninstaller show the program's icon.
set(CPACK_NSIS_MUI_ICON "${QVD_ICON_FILE}")
set(CPACK_NSIS_MUI_UNIICON "${QVD_ICON_FILE}")
# A 64-bit installer for the 64-bit program.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# cmake/Packaging.cmake, which includes this file, includes CPack after it.
