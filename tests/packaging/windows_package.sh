#!/usr/bin/env bash
# The Windows zip and installer as a player gets them, run under Wine:
#   - the zip unpacks into one folder whose editor runs on nothing but the DLLs and plugins beside it, on a virtual X
#     screen with Qt's windows platform plugin: it opens a slot (Exit then asks whether to save, which only a loaded
#     file does) and ends through Exit, No; its command line qvd.exe, on the same DLLs, changes a field of a slot and
#     keeps the slot's bytes as a backup in the user's data folder, and speaks Korean under a Korean locale (its
#     catalogue translations/qvd_ko.qm beside it), English under C;
#   - both programs carry their resources (read with icoutils' wrestool): the icon in every size, the version and names,
#     and the manifest with each of its entries;
#   - the installer, run silently as the user, puts the same files into the user's own programs folder
#     (%LOCALAPPDATA%\Programs\Quorvald Editor), with a Start-menu entry "Quorvald Editor" in the user's Start menu
#     that starts the editor with --choose-folder, an uninstall entry and "Open with" for .qvd under HKEY_CURRENT_USER,
#     and nothing machine-wide; neither it nor its uninstaller asks for an administrator; the uninstaller, run as
#     Settings > Apps runs it, takes away everything the installer made and leaves the backups, the settings and the
#     slots' default program as they were.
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
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual-screen.sh"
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
    libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qvd_ko.qm; do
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
# While the editor runs the installer refuses to go on, and installs nothing.
"$wine_run" "$prefix" "" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvald Editor' /f \
    >/dev/null 2>&1 || true
"$wine_run" "$prefix" "" "$package.exe" /S >"$work/install.log" 2>&1 \
    && fail "the installer went on while the editor ran"
[ ! -e "$work/data/Programs/Quorvald Editor" ] || fail "the installer installed while the editor ran"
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
# qvd_in LOCALE ARGUMENTS...: qvd.exe's standard error under that locale alone, from which Wine takes the user's
# display language.
qvd_in() {
    local locale="$1"
    shift
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "${emulator[@]}" "$folder/qvd.exe" "$@" 2>&1 >/dev/null \
        | tr -d '\r' || true
}
refused=(set "$work/saves/Olvek03.qvd" knight:0.attack=70000)
korean="$(qvd_in ko_KR.UTF-8 "${refused[@]}")"
grep -qxF "인수 1 (knight:0.attack=70000): 70000: attack의 범위(0-65535)를 벗어납니다" <<<"$korean" \
    || fail "qvd.exe does not speak Korean under a Korean locale: $korean"
english="$(qvd_in C "${refused[@]}")"
grep -qxF "argument 1 (knight:0.attack=70000): 70000 is out of range for attack (0-65535)" <<<"$english" \
    || fail "qvd.exe does not speak English under the C locale: $english"

echo "Both programs carry their icon, version and manifest"
# check_resources PROGRAM DESCRIPTION
check_resources() {
    local program="$1" name
    name="$(basename "$program")"
    wrestool -l "$program" >"$work/resources" 2>&1 || fail "wrestool cannot read $name: $(cat "$work/resources")"
    grep -q -- '--type=14 ' "$work/resources" || fail "$name has no icon: $(cat "$work/resources")"
    grep -q -- '--type=16 ' "$work/resources" || fail "$name has no VERSIONINFO: $(cat "$work/resources")"
    grep -q -- '--type=24 --name=1 ' "$work/resources" || fail "$name has no manifest: $(cat "$work/resources")"
    # The icon: the program's one, in the sizes Explorer, the taskbar and the Start menu draw.
    wrestool -x --type=14 "$program" >"$work/icon.ico"
    local sizes
    sizes="$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')"
    [ "$sizes" = "16 20 24 32 40 48 64 256 " ] || fail "$name's icon has the sizes $sizes"
    # The version and names, as Explorer's Properties > Details shows them.
    wrestool -x --raw --type=16 "$program" | strings -el -n 3 >"$work/version"
    local expected key value
    for expected in "CompanyName=The Quorvald Editor developers" "FileDescription=$2" "FileVersion=$version_number" \
        "ProductName=Quorvald Editor" "ProductVersion=$version_number" "OriginalFilename=$name" \
        "LegalCopyright=Copyright 2026 The Quorvald Editor developers"; do
        key="${expected%%=*}"
        # Each name is followed by its value.
        value="$(grep -xF -A1 "$key" "$work/version" | sed -n 2p)"
        [ "$value" = "${expected#*=}" ] || fail "$name's $key is \"$value\", not \"${expected#*=}\""
    done
    # The manifest, entry by entry.
    # The Korean block beside the English one.
    wrestool -x --raw --type=16 "$program" | iconv -f UTF-16LE -t UTF-8 -c >"$work/version-text" 2>/dev/null || true
    grep -qi '041204B0' "$work/version" || fail "$name has no Korean version block: $(cat "$work/version")"
    grep -qF "$3" "$work/version-text" || fail "$name's Korean version block has no $3"
    wrestool -x --raw --type=24 --name=1 "$program" >"$work/manifest"
    for expected in 'requestedExecutionLevel level="asInvoker"' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
        '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' '>true</longPathAware>' \
        'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
        grep -qF "$expected" "$work/manifest" || fail "$name's manifest has no $expected: $(cat "$work/manifest")"
    done
}
version_number="${version#qvd }"
check_resources "$folder/QVD_Editor.exe" "Quorvald Editor" "쿼르발드 에디터"
check_resources "$folder/qvd.exe" "Quorvald Editor command line (qvd)" "쿼르발드 에디터 명령줄 (qvd)"
# The installer's own, in both languages.
wrestool -x --raw --type=16 "$package.exe" | strings -el -n 3 >"$work/installer-version"
# NSIS writes a block of each language in its code page: English in 1252, Korean in 949.
for expected in "ProductName" "Quorvald Editor" "FileVersion" "$version_number" "040904e4" "041203b5"; do
    grep -qixF "$expected" "$work/installer-version" || fail "the installer's version has no $expected: $(cat "$work/installer-version")"
done
wrestool -x --raw --type=16 "$package.exe" | iconv -f UTF-16LE -t UTF-8 -c 2>/dev/null | grep -qF "쿼르발드 에디터" \
    || fail "the installer's version has no Korean names"

echo "The installer installs for the user, without an administrator; the uninstaller takes away what it made"
# reg_query KEY [OPTION...]: the key's values as reg query lists them, without CRs; fails where there is no key.
reg_query() {
    "$wine_run" "$prefix" "" reg query "$@" 2>/dev/null | tr -d '\r'
}
# windows_folder VARIABLE: where the system variable's folder is, on this machine.
windows_folder() {
    local path
    path="$("$wine_run" "$prefix" "" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')"
    "$wine_run" "$prefix" "" winepath -u "$path" 2>/dev/null | tr -d '\r'
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvald Editor'
# Keys the installer must not make: machine-wide ones, and the vendor key CPack's own installer script writes (left
# behind empty by its uninstaller). An earlier installer of this project may have left them in the build's prefix.
stray_keys=('HKLM\Software\Quorvald Editor' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvald Editor'
    'HKLM\Software\WOW6432Node\Quorvald Editor' 'HKCU\Software\Quorvald Editor')
# An uninstall entry left by a run cut short would send the installation where that run's folder was.
for key in "${stray_keys[@]}" "$uninstall_key"; do
    "$wine_run" "$prefix" "" reg delete "$key" /f >/dev/null 2>&1 || true
done
no_stray_keys() {
    local key
    for key in "${stray_keys[@]}"; do
        ! reg_query "$key" >/dev/null || fail "$1 there is a registry key $key: $(reg_query "$key" /s)"
    done
}
# Windows asks for an administrator where a program's manifest asks for more than asInvoker.
wrestool -x --raw --type=24 --name=1 "$package.exe" | grep -qF 'requestedExecutionLevel level="asInvoker"' \
    || fail "the installer asks for more than the user's rights"
# The editor's settings, as the editor keeps them; they stay after the uninstallation.
settings_key='HKCU\Software\quorvald-editor\QVD_Editor'
"$wine_run" "$prefix" "" reg add "$settings_key" /v windows_package /d kept /f >/dev/null 2>&1 \
    || fail "could not write the editor's settings"
# The slots' default program is another's: installing and uninstalling leave it as it is.
"$wine_run" "$prefix" "" reg delete 'HKCU\Software\Classes\.qvd' /f >/dev/null 2>&1 || true
"$wine_run" "$prefix" "" reg add 'HKCU\Software\Classes\.qvd' /ve /d Other.Program /f >/dev/null 2>&1 \
    || fail "could not give .qvd a default program"
# The user's own programs folder is in the user's local application data folder, the test's own.
installed="$work/data/Programs/Quorvald Editor"
menu="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Quorvald Editor"
[ -n "$menu" ] || fail "Wine gave no application data folder"
rm -rf "$menu"
# NSIS: /S is silent.
# Installed as on a Korean Windows: the installer speaks Korean. Wine takes the user interface's language from the
# Unix locale, which must exist: the test makes its own Korean one (glibc's localedef, from the locales' sources).
mkdir "$work/locale"
localedef -i ko_KR -f UTF-8 "$work/locale/ko_KR.UTF-8" >/dev/null 2>&1 \
    || fail "localedef could not make a Korean locale (the package locales has its sources)"
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LOCPATH="$work/locale" LANG=ko_KR.UTF-8 \
    "$wine_run" "$prefix" "" "$package.exe" /S >"$work/install.log" 2>&1 \
    || fail "the installer failed: $(cat "$work/install.log")"
[ -f "$installed/Uninstall.exe" ] || fail "the installer wrote no uninstaller in the user's programs folder: $(ls -R "$work/data" 2>&1)"
wrestool -x --raw --type=24 --name=1 "$installed/Uninstall.exe" | grep -qF 'requestedExecutionLevel level="asInvoker"' \
    || fail "the uninstaller asks for more than the user's rights"
files_in "$installed" | grep -vx './Uninstall.exe' >"$work/installed-files" || true
diff -u "$work/zip-files" "$work/installed-files" >&2 || fail "the installer did not install what the zip holds"
[ -f "$menu/Quorvald Editor.lnk" ] || fail "no Start-menu entry in the user's Start menu: $(ls -R "$(dirname "$menu")" 2>&1)"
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
# The uninstall entry of Settings > Apps is the user's.
[ -f "$menu/제거.lnk" ] || fail "no Korean uninstall entry in the Start menu: $(ls "$menu" 2>&1)"
reg_query "$uninstall_key" >"$work/uninstall-entry" || fail "no uninstall entry $uninstall_key"
size="$(sed -n 's/.*EstimatedSize    REG_DWORD    \(0x[0-9a-fA-F]*\).*/\1/p' "$work/uninstall-entry")"
[ -n "$size" ] && [ $((size)) -gt 1000 ] || fail "the uninstall entry gives no size: $(cat "$work/uninstall-entry")"
installed_windows="${QVD_LOCAL_APPDATA}\\Programs\\Quorvald Editor"
for expected in "DisplayName    REG_SZ    Quorvald Editor $version_number" \
    "InstallLocation    REG_SZ    $installed_windows" \
    "UninstallString    REG_SZ    \"$installed_windows\\Uninstall.exe\"" \
    "DisplayIcon    REG_SZ    $installed_windows\\QVD_Editor.exe,0"; do
    grep -qiF "$expected" "$work/uninstall-entry" || fail "the uninstall entry has no \"$expected\": $(cat "$work/uninstall-entry")"
done
no_stray_keys "after installing,"
# "Open with": the editor is offered for slots, and the default program stays.
reg_query 'HKCU\Software\Classes\.qvd\OpenWithProgids' | grep -q 'QuorvaldEditor\.Slot' \
    || fail "no \"Open with\" entry for .qvd: $(reg_query 'HKCU\Software\Classes\.qvd' /s)"
reg_query 'HKCU\Software\Classes\.qvd' /ve | grep -q 'REG_SZ    Other\.Program$' \
    || fail "the installer took the default program of .qvd: $(reg_query 'HKCU\Software\Classes\.qvd' /ve)"
reg_query 'HKCU\Software\Classes\QuorvaldEditor.Slot\shell\open\command' /ve \
    | grep -qiF "\"$installed_windows\\QVD_Editor.exe\" \"%1\"" \
    || fail "\"Open with\" does not start the installed editor with the slot: $(reg_query 'HKCU\Software\Classes\QuorvaldEditor.Slot' /s)"
# Korean and English, in the script the installer was made from.
script="$(dirname "$package")/_CPack_Packages/win64/NSIS/project.nsi"
for expected in '!insertmacro MUI_LANGUAGE "English"' '!insertmacro MUI_LANGUAGE "Korean"' \
    'LangString WhatStays ${LANG_KOREAN} ' 'LangString WhatStays ${LANG_ENGLISH} '; do
    grep -qF "$expected" "$script" || fail "the installer's script has no $expected"
done
# The installer's picture is its own: a bitmap of the size its pages show.
picture="$(sed -n 's/^ *!define MUI_WELCOMEFINISHPAGE_BITMAP "\(.*\)"$/\1/p' "$script")"
[ -f "$picture" ] || fail "the installer has no picture of its own: $(grep -F MUI_WELCOMEFINISHPAGE "$script")"
size="$(od -An -tu4 -j18 -N8 "$picture" | tr -s ' ') $(od -An -tu2 -j28 -N2 "$picture" | tr -d ' ')"
[ "$size" = " 164 314 24" ] || fail "the installer's picture is not 164 x 314 in 24 bits: $size"

# The uninstaller as Settings > Apps starts it: it copies itself away, and that copy removes the folder.
# While the installed editor runs the uninstaller refuses to go on, and removes nothing.
editor="$installed/QVD_Editor.exe"
start_editor "$work/saves"
"$wine_run" "$prefix" "" "$installed/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || true
sleep 3
[ -f "$installed/QVD_Editor.exe" ] && reg_query "$uninstall_key" >/dev/null \
    || fail "the uninstaller went on while the editor ran"
click Button6
wait_for_editor_to_end
"$wine_run" "$prefix" "" "$installed/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 \
    || fail "the uninstaller failed: $(cat "$work/uninstall.log")"
uninstalled() { [ ! -e "$installed" ] && ! reg_query "$uninstall_key" >/dev/null; }
wait_until "the uninstaller to remove the installation" uninstalled
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
no_stray_keys "after uninstalling,"
for key in 'HKCU\Software\Classes\QuorvaldEditor.Slot' 'HKCU\Software\Classes\Applications\QVD_Editor.exe' \
    'HKCU\Software\Classes\.qvd\OpenWithProgids'; do
    ! reg_query "$key" >/dev/null || fail "the uninstaller left $key: $(reg_query "$key" /s)"
done
reg_query 'HKCU\Software\Classes\.qvd' /ve | grep -q 'REG_SZ    Other\.Program$' \
    || fail "the uninstaller took the default program of .qvd away"
"$wine_run" "$prefix" "" reg delete 'HKCU\Software\Classes\.qvd' /f >/dev/null 2>&1 || true
# What the editor made stays: the backups and the settings.
[ -f "${backups[0]}" ] || fail "the uninstaller removed the backups"
reg_query "$settings_key" | grep -q "windows_package" || fail "the uninstaller removed the editor's settings"
"$wine_run" "$prefix" "" reg delete "$settings_key" /v windows_package /f >/dev/null 2>&1 || true

echo "PASS"
