#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: ctest's emulator for the cross build's tests, and what the scripts
# that drive the editor on an X screen run its programs with.
#   wine-run.sh PREFIX DLL_FOLDERS PROGRAM.exe [ARGUMENT...]
# PREFIX is the build's own Wine prefix (tools/build-windows.sh makes it); DLL_FOLDERS, separated by ':', hold the DLLs
# the program loads (Qt's and the compiler's run-time). The program's exit status is returned.
set -euo pipefail

prefix="$1"
dll_folders="$2"
shift 2
export WINEPREFIX="$prefix" WINEARCH=win64
# Where Windows looks for DLLs after the program's own folder; Wine shows the build machine's files as drive Z:.
IFS=: read -ra folders <<<"$dll_folders"
windows_path=""
for folder in "${folders[@]}"; do
    windows_path+="${windows_path:+;}Z:${folder//\//\\}"
done
export WINEPATH="$windows_path${WINEPATH:+;$WINEPATH}"
export WINEDEBUG="${WINEDEBUG:--all}"
# The user's local application data folder: the caller's (a test's own), or the prefix's usual one (see start_wine in
# tools/windows/windows-build.sh).
if [ -z "${QVD_LOCAL_APPDATA:-}" ] && [ -f "$prefix/local-appdata" ]; then
    QVD_LOCAL_APPDATA="$(cat "$prefix/local-appdata")"
fi
export QVD_LOCAL_APPDATA
# No desktop integration or menu entries for the programs run here.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"

# Wine hands no variable named QT_* on to a Windows program (they belong to the build machine's own Qt); WINEQT_*
# it hands on as QT_*. The caller's Qt settings are meant for this program: pass them on.
for name in ${!QT_@}; do
    export "WINE$name=${!name}"
done
# Qt on Windows writes its messages, and QtTest its results, to the debugger's log unless told to use standard error.
export WINEQT_FORCE_STDERR_LOGGING=1
# The offscreen platform plugin on Windows reads its fonts from one folder: the Korean fonts, as the tests on Linux
# have them through fontconfig.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ] && [ -z "${QT_QPA_FONTDIR:-}" ]; then
    fonts=/usr/share/fonts/truetype/nanum
    export WINEQT_QPA_FONTDIR="Z:${fonts//\//\\}"
fi

exec wine "$@"
