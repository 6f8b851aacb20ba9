#!/usr/bin/env bash
# The Windows zip and installer as a player gets them, run under Wine:
#   - the zip unpacks into one folder whose editor runs on nothing but the DLLs and plugins beside it, on a virtual X
#     screen with Qt's windows platform plugin: it opens a slot (Exit then asks whether to save, which only a loaded
#     file does) and ends through Exit, No; its command line qvd.exe, on the same DLLs, changes a field of a slot and
#     keeps the slot's bytes as a backup in the user's data folder;
#   - the installer, run silently, puts the same files into the folder it is given, with a Start-menu entry
#     "Quorvald Editor" that starts the editor with --choose-folder; the uninstaller takes both away again.
#
#   windows_package.sh PACKAGE MAKE_SAMPLE_SAVE CONTROL_POINTS WINE_RUN PREFIX
# PACKAGE is the packages' path without .zip or .exe (cpack makes them: tools/run-windows-tests.sh does), WINE_RUN
# tools/windows/wine-run.sh and PREFIX the build's Wine prefix.
set -euo pipefail

package="$1"
make_sample_save="$(realpath "$2")"
control_points="$(realpath "$3")"
wine_run="$4"
prefix="$5"
work="$(mktemp -d)"
editor=""
source "$(dirname "${BASH_SOURCE[0]}")/../tools/virtual-screen.sh"
installed=""
trap 'stop_virtual_screen; [ -z "$installed" ] || rm -rf "$installed"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
# The user's data folder (the backups) is the test's own: the Wine prefix takes it from here
# (tools/windows/windows-build.sh).
export QVD_LOCAL_APPDATA="Z:${work//\//\\}\\data"

# The files of a folder, one relative path a line, in order.
files_in() {
    (cd "$1" && find . -type f | sort)
}

[ -f "$package.zip" ] || fail "there is no $package.zip: cpack -G ZIP makes it"
[ -f "$package.exe" ] || fail "there is no $package.exe: cpack -G NSIS makes it"

echo "The zip's editor runs on what the zip holds"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$package.zip")
folder="$work/unpacked/$(basename "$package")"
for file in QVD_Editor.exe qvd.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [ -f "$folder/$file" ] || fail "the zip has no $(basename "$package")/$file"
done
files_in "$folder" >"$work/zip-files"
# No DLL folders of the build: the programs find their DLLs beside them, as on a player's machine. The tools that
# find the controls and make the slots run beside the editor, on the same DLLs.
emulator=("$wine_run" "$prefix" "")
cp "$control_points" "$make_sample_save" "$folder/"
editor="$folder/QVD_Editor.exe"
control_points="$folder/$(basename "$control_points")"
make_sample_save="$folder/$(basename "$make_sample_save")"

start_virtual_screen 1280x1024
load_control_points
mkdir "$work/saves"
"${emulator[@]}" "$make_sample_save" --seed 3 "$work/saves/Olvek03.qvd"
cp "$work/saves/Olvek03.qvd" "$work/before.qvd"
start_editor "$work/saves"
click Button1
click Button6
answer_box Confirm alt+n
wait_for_editor_to_end
cmp -s "$work/before.qvd" "$work/saves/Olvek03.qvd" || fail "the slot changed"

echo "The zip's command line runs on what the zip holds"
version="$("${emulator[@]}" "$folder/qvd.exe" --version | tr -d '\r')"
[[ "$version" == "qvd "[0-9]* ]] || fail "qvd.exe --version says \"$version\""
"${emulator[@]}" "$folder/qvd.exe" set "$work/saves/Olvek03.qvd" knight:0.attack=201 >"$work/qvd.log" 2>&1 \
    || fail "qvd.exe set failed: $(cat "$work/qvd.log")"
cmp -s "$work/before.qvd" "$work/saves/Olvek03.qvd" && fail "qvd.exe set left the slot as it was"
backups=("$work"/data/qvd-editor/backups/*/Olvek03.qvd.*.bak)
[ -f "${backups[0]}" ] || fail "qvd.exe kept no backup in the user's data folder: $(ls -R "$work/data" 2>&1)"
cmp -s "$work/before.qvd" "${backups[0]}" || fail "the backup does not hold the slot as it was"

echo "The installer puts the editor and its Start-menu entry in place; the uninstaller takes them away"
target='C:\qvd-package-test'
installed="$prefix/drive_c/qvd-package-test"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvald Editor"
rm -rf "$installed"
# NSIS: /S is silent, /D= the folder (the last argument, and unquoted: a folder without blanks); the uninstaller
# runs in place with _?=.
"$wine_run" "$prefix" "" "$package.exe" /S "/D=$target" >"$work/install.log" 2>&1 \
    || fail "the installer failed: $(cat "$work/install.log")"
[ -f "$installed/Uninstall.exe" ] || fail "the installer wrote no uninstaller"
files_in "$installed" | grep -vx './Uninstall.exe' >"$work/installed-files" || true
diff -u "$work/zip-files" "$work/installed-files" >&2 || fail "the installer did not install what the zip holds"
[ -f "$menu/Quorvald Editor.lnk" ] || fail "no Start-menu entry: $(ls -R "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu" 2>&1)"
# A shortcut keeps its target's path in the ANSI code page, in UTF-16, or both.
{
    LC_ALL=C grep -aq 'QVD_Editor\.exe' "$menu/Quorvald Editor.lnk" \
        || iconv -f UTF-16LE -t UTF-8 -c <"$menu/Quorvald Editor.lnk" 2>/dev/null | grep -aq 'QVD_Editor\.exe'
} || fail "the Start-menu entry does not start QVD_Editor.exe"
# It asks for the save folder, as the Linux menu entry does.
{
    LC_ALL=C grep -aq -- '--choose-folder' "$menu/Quorvald Editor.lnk" \
        || iconv -f UTF-16LE -t UTF-8 -c <"$menu/Quorvald Editor.lnk" 2>/dev/null | grep -aq -- '--choose-folder'
} || fail "the Start-menu entry does not start the editor with --choose-folder"

"$wine_run" "$prefix" "" "$installed/Uninstall.exe" /S "_?=$target" >"$work/uninstall.log" 2>&1 \
    || fail "the uninstaller failed: $(cat "$work/uninstall.log")"
[ ! -e "$installed/QVD_Editor.exe" ] || fail "the uninstaller left QVD_Editor.exe"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"

echo "PASS"
