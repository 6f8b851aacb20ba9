# A Windows program's resources (packaging/windows/program.rc.in): the program's icon, its VERSIONINFO (the project's
# version, the product's and the program's names) and its manifest (packaging/windows/program.manifest.in: runs as
# the user who starts it, made for Windows 10 and 11, per-monitor DPI awareness, long paths, Common Controls 6).
# MinGW's windres compiles the .rc (CMake's RC language).
#   qvd_add_windows_resources(TARGET DESCRIPTION KOREAN_DESCRIPTION)
enable_language(RC)
set(QVD_RESOURCE_COPYRIGHT "Copyright 2026 The Quorvald Editor developers")
if(PROJECT_VERSION_PATCH STREQUAL "")
    set(QVD_RESOURCE_VERSION_PATCH 0)
else()
    set(QVD_RESOURCE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(QVD_RESOURCE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${QVD_RESOURCE_VERSION_PATCH},0")
set(QVD_RESOURCE_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${QVD_RESOURCE_VERSION_PATCH}.0")

function(qvd_add_windows_resources target description korean_description)
    set(QVD_RESOURCE_NAME ${target})
    set(QVD_RESOURCE_FILE_NAME ${target}.exe)
    set(QVD_RESOURCE_DESCRIPTION "${description}")
    set(QVD_RESOURCE_DESCRIPTION_KO "${korean_description}")
    set(folder ${CMAKE_BINARY_DIR}/windows-resources)
    set(QVD_MANIFEST_FILE ${folder}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${QVD_MANIFEST_FILE} @ONLY)
    set(rc ${folder}/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres reads the icon and the manifest: the program's resources are made again when either changes.
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${QVD_ICON_FILE};${QVD_MANIFEST_FILE}")
    add_dependencies(${target} qvd_icon_file)
endfunction()
