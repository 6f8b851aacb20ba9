# The Windows build of the editor, cross-compiled on this Debian machine and run under Wine. Sourced by
# tools/build-windows.sh, tools/run-windows-tests.sh and tools/screenshots.sh after tools/setup.sh:
#   build_windows       installs what is missing, cross-builds Qt and the command line's libraries once
#                       (tools/windows/cross-qt.sh, cross-libraries.sh), then the programs and their tests into
#                       build-windows/
#   package_windows     the zip and the installer, in build-windows/
#   start_wine          makes the build's own Wine prefix (build-windows/wine) once and starts its server and its
#                       desktop (on a virtual X screen: xvfb)
#   stop_wine           stops them and every program of that prefix
source "$project_root/tools/windows/cross-qt.sh"
source "$project_root/tools/windows/cross-libraries.sh"

windows_build="$project_root/build-windows"
wine_prefix="$windows_build/wine"
wine_run="$project_root/tools/windows/wine-run.sh"
windows_package_name="QVD_Editor-$(sed -n 's/^project(QVD_Editor VERSION \([0-9.]*\).*/\1/p' "$project_root/CMakeLists.txt")-win64"

# The folders of the DLLs the programs of the build load: the cross-built Qt's, and the compiler's run-time (the
# folders of libstdc++ and of the threads library).
windows_dll_folders() {
    local folders="$cross_qt_prefix/bin" dll
    for dll in libstdc++-6.dll libwinpthread-1.dll; do
        folders+=":$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")"
    done
    echo "$folders"
}

build_windows() {
    install_missing_packages "${required_packages[@]}" "${windows_packages[@]}"
    ensure_cross_qt
    ensure_cross_libraries
    local generator=()
    command -v ninja >/dev/null && [ ! -f "$windows_build/Makefile" ] && generator=(-G Ninja)
    # Debian's own Qt is the build's host Qt: its moc, uic and rcc serve the cross build. pkg-config finds only the
    # cross-built libraries, never the build machine's. ctest runs the programs under Wine in the build's own prefix.
    PKG_CONFIG_LIBDIR="$cross_libraries_prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
        cmake -S "$project_root" -B "$windows_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQVD_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$cross_qt_toolchain" \
        -DCMAKE_FIND_ROOT_PATH="$cross_qt_prefix;$cross_libraries_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake_dir" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run;$wine_prefix;$(windows_dll_folders)" >/dev/null
    PKG_CONFIG_LIBDIR="$cross_libraries_prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
        cmake --build "$windows_build" -j "$(build_jobs)"
}

package_windows() {
    (cd "$windows_build" && cpack -G "ZIP;NSIS" >cpack.log 2>&1) || { cat "$windows_build/cpack.log" >&2; return 1; }
    echo "Windows zip:       $windows_build/$windows_package_name.zip"
    echo "Windows installer: $windows_build/$windows_package_name.exe"
}

wine_desktop_xvfb=""

start_wine() {
    export WINEPREFIX="$wine_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
    # Made once, and made again when what it holds changes (the marker's name).
    local made="$wine_prefix/.qvd-prefix-2"
    if [ ! -f "$made" ]; then
        echo "Making the Wine prefix $wine_prefix"
        wineserver -k 2>/dev/null || true
        rm -rf "$wine_prefix"
        wineboot -i >/dev/null 2>&1
        # Every Windows has Tahoma, the window's font. Wine ships its own (fonts-wine), yet Debian's Wine 8 looks for
        # them in a folder it misspells and never finds them: they go into the prefix's Windows fonts folder, where
        # every program finds them.
        cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$wine_prefix/drive_c/windows/Fonts/"
        # Text smoothed as Windows smooths it by default (ClearType); unsmoothed, Wine's Tahoma loses strokes at
        # some sizes.
        local setting
        for setting in 'FontSmoothing /t REG_SZ /d 2' 'FontSmoothingType /t REG_DWORD /d 2' \
            'FontSmoothingOrientation /t REG_DWORD /d 1' 'FontSmoothingGamma /t REG_DWORD /d 1400'; do
            # shellcheck disable=SC2086 # the setting is the name, type and value, as separate arguments
            wine reg add 'HKCU\Control Panel\Desktop' /v $setting /f >/dev/null 2>&1
        done
        # The user's local application data folder (where Qt puts the user's data, the backups among them) is the
        # folder the variable QVD_LOCAL_APPDATA names, read whenever a program asks for it: each test has one of its
        # own in the build folder, as on Linux through XDG_DATA_HOME (tests/CMakeLists.txt,
        # tests/support/WindowFixture.h).
        # Where no one names one, tools/windows/wine-run.sh names the prefix's usual folder, kept here.
        wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r' >"$wine_prefix/local-appdata"
        [ -s "$wine_prefix/local-appdata" ] || { echo "Wine gave no local application data folder" >&2; return 1; }
        wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
            /v 'Local AppData' /t REG_EXPAND_SZ /d '%QVD_LOCAL_APPDATA%' /f >/dev/null 2>&1
        wineserver -w
        touch "$made"
    fi
    export QVD_LOCAL_APPDATA="${QVD_LOCAL_APPDATA:-$(cat "$wine_prefix/local-appdata")}"
    # The prefix's desktop, which every window of its programs belongs to, on an X screen of its own that lasts the
    # run: a desktop made without a screen takes no windows at all, and one made on a test's screen ends with it.
    # Its size is the size of the screen Windows programs see (QVD_WINE_SCREEN, 1024x768 unless set): a window larger
    # than it is cut off there.
    local display_file
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "${QVD_WINE_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
    wine_desktop_xvfb=$!
    local waited=0
    until [ -s "$display_file" ]; do
        kill -0 "$wine_desktop_xvfb" 2>/dev/null && [ "$waited" -lt 300 ] || { echo "Xvfb did not start" >&2; return 1; }
        sleep 0.1
        waited=$((waited + 1))
    done
    local display=":$(head -n1 "$display_file")"
    rm -f "$display_file"
    # One server for all the programs of the run, and Wine's services and desktop started now, apart from any
    # program: started by a test, they would keep its output open after it ends, and ctest would wait for them.
    # (A server already running for this prefix, left by an earlier run, serves as well.)
    wineserver -p </dev/null >/dev/null 2>&1 || true
    DISPLAY="$display" wine cmd /c exit </dev/null >/dev/null 2>&1
    DISPLAY="$display" wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

stop_wine() {
    WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true
    if [ -n "$wine_desktop_xvfb" ]; then
        kill "$wine_desktop_xvfb" 2>/dev/null || true
        wait "$wine_desktop_xvfb" 2>/dev/null || true
        wine_desktop_xvfb=""
    fi
}
