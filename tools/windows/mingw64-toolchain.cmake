# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread model, which std::thread
# and Qt need). Used for the cross-built Qt and for the editor:
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw64-toolchain.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVD_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVD_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVD_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${QVD_MINGW_TARGET}-windres)
set(CMAKE_AR ${QVD_MINGW_TARGET}-gcc-ar-posix)
set(CMAKE_RANLIB ${QVD_MINGW_TARGET}-gcc-ranlib-posix)

# Headers, libraries and CMake packages come from the target's root (and the prefixes given in CMAKE_PREFIX_PATH,
# such as the cross-built Qt); programs run during the build come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QVD_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
