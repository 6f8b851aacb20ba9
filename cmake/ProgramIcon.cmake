# The program's icon, drawn once (desktop/qvd-editor.svg) and rendered at build time by librsvg's rsvg-convert into
# PNGs at the sizes desktops and Windows show. The window takes those a window is drawn at (title bars, taskbars and
# task switchers, up to 64 px at twice the normal scale) as its icon on every system (platform/'s resources, set by
# Application): each image is decoded as the window starts, and the 256 px one alone cost most of that. On Windows
# icoutils' icotool packs all the PNGs into the .ico of the programs' resources (cmake/WindowsResources.cmake), where
# Explorer takes the large one. Included where the resources are made: a generated file is known only in
# the folder whose CMakeLists.txt makes it.
#   QVD_ICON_IMAGES   the PNGs, as qvd-editor-SIZE.png in the build folder's icon/
#   QVD_WINDOW_ICON_IMAGES   those of them the window's icon holds
#   QVD_ICON_FILE     (Windows) the .ico, made by the target qvd_icon_file
find_program(QVD_RSVG_CONVERT rsvg-convert REQUIRED)
set(QVD_ICON_SOURCE ${CMAKE_SOURCE_DIR}/desktop/qvd-editor.svg)
set(QVD_ICON_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/icon)
set(QVD_ICON_IMAGES)
set(QVD_WINDOW_ICON_IMAGES)
foreach(size 16 20 24 32 40 48 64 256)
    set(image ${QVD_ICON_FOLDER}/qvd-editor-${size}.png)
    add_custom_command(OUTPUT ${image}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${QVD_ICON_FOLDER}
                       COMMAND ${QVD_RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${image}
                               ${QVD_ICON_SOURCE}
                       DEPENDS ${QVD_ICON_SOURCE} VERBATIM)
    list(APPEND QVD_ICON_IMAGES ${image})
    if(size LESS_EQUAL 64)
        list(APPEND QVD_WINDOW_ICON_IMAGES ${image})
    endif()
endforeach()

if(WIN32)
    # The 256-pixel image is kept as PNG inside the .ico (--raw), as Windows' own icons keep it; the others as
    # bitmaps, which every part of Windows reads.
    find_program(QVD_ICOTOOL icotool REQUIRED)
    set(QVD_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/qvd-editor.ico CACHE INTERNAL "The programs' icon on Windows")
    set(small_images ${QVD_ICON_IMAGES})
    list(FILTER small_images EXCLUDE REGEX "-256\\.png$")
    add_custom_command(OUTPUT ${QVD_ICON_FILE}
                       COMMAND ${QVD_ICOTOOL} --create --output=${QVD_ICON_FILE} ${small_images}
                               --raw=${QVD_ICON_FOLDER}/qvd-editor-256.png
                       DEPENDS ${QVD_ICON_IMAGES} VERBATIM)
    add_custom_target(qvd_icon_file DEPENDS ${QVD_ICON_FILE})
endif()
