# Packages of the installed tree (cpack, from the build folder). The settings every package shares are here; each
# platform's generator has a file of its own.
set(CPACK_PACKAGE_NAME "qvd-editor")
set(CPACK_PACKAGE_VENDOR "The Quorvald Editor developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "save editor for the strategy game Quorvald")
# The long description, in lines Debian's 80 columns keep whole.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvald Editor changes the saved campaigns of Quorvald, a Korean-language
strategy game of nations, cities and knights. It opens one of the game's save
slots (Olvek01.qvd to Olvek20.qvd) and shows the campaign's date, the 247
knights and the 22 cities on three pages. Save writes the whole slot back in
place, and every byte the editor does not know comes back unchanged.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QVD_PROJECT_URL}")
# Who answers for the packages; a placeholder until the project has a public home.
set(QVD_PACKAGE_MAINTAINER "Quorvald Editor developers <qvd-editor@example.org>"
    CACHE STRING "The packages' maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${QVD_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
endif()

include(CPack)
