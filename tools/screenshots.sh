#!/usr/bin/env bash
# Pictures of the editor's three pages, the notice of a game's write, its knight and city tables and its slots table
# with a generated slot open: the built program on a virtual X screen, driven
# by real X input and photographed there. Installs what is missing and builds first.
#   bash tools/screenshots.sh [SCALE]
#   bash tools/screenshots.sh --windows [SCALE...]
# SCALE (QT_SCALE_FACTOR, default 1) 1 writes docs/screenshots/*.png, any other docs/screenshots/scale-SCALE/*.png.
# --windows pictures the Windows build instead (tools/build-windows.sh), as its zip unpacks, under Wine with Qt's
# windows platform plugin, into docs/screenshots/windows/, at each SCALE given (1.25 and 1.5 for a display set to 125%
# and 150%) into docs/screenshots/scale-SCALE/windows/.
set -euo pipefail
if [ "${1:-}" = --windows ] && [ $# -gt 2 ]; then
    # One scale a run: the virtual screen and Wine start afresh for each.
    shift
    for each in "$@"; do
        bash "${BASH_SOURCE[0]}" --windows "$each"
    done
    exit 0
fi
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${test_packages[@]}" imagemagick
work="$(mktemp -d)"
before=""
last=""
scale=1
output="$project_root/docs/screenshots"
emulator=()
source "$project_root/tools/virtual-screen.sh"
trap 'stop_virtual_screen; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
if [ "${1:-}" = --windows ]; then
    source "$project_root/tools/windows/windows-build.sh"
    build_windows
    package_windows
    trap 'stop_virtual_screen; stop_wine; rm -rf "$work"' EXIT
    # Room on Windows' screen for the window at 150%.
    export QVD_WINE_SCREEN=2560x1600
    start_wine
    # The program as the zip unpacks, with nothing but what lies beside it; control_points beside it too.
    (cd "$work" && cmake -E tar xf "$windows_build/$windows_package_name.zip")
    package="$work/$windows_package_name"
    cp "$windows_build/tools/control_points.exe" "$windows_build/tools/make_sample_save.exe" "$package/"
    editor="$package/QVD_Editor.exe"
    control_points="$package/control_points.exe"
    make_sample_save="$package/make_sample_save.exe"
    emulator=("$wine_run" "$wine_prefix" "")
    export QVD_SCREEN_PLATFORM=windows
    scale="${2:-1}"
    if [ "$scale" = 1 ]; then
        output="$output/windows"
    else
        output="$output/scale-$scale/windows"
    fi
else
    build_project "$project_root/build"
    scale="${1:-1}"
    [ "$scale" = 1 ] || output="$output/scale-$scale"
    editor="$project_root/build/QVD_Editor"
    control_points="$project_root/build/tools/control_points"
    make_sample_save="$project_root/build/tools/make_sample_save"
fi
mkdir -p "$output"

# The window's pixels, without anything that differs between two pictures of the same look.
pixels() {
    import -window "$window" -depth 8 rgb:- | md5sum
}

picture_changed() {
    [ "$(pixels)" != "$before" ]
}

picture_settled() {
    local now
    now="$(pixels)"
    [ "$now" = "$last" ] && return 0
    last="$now"
    sleep 0.2
    return 1
}

# After an action, waits for the window to show something new and stop changing, then keeps it as FILE.
keep_picture() {
    move_pointer_away
    wait_until "the window to change" picture_changed
    last=""
    wait_until "the window to settle" picture_settled
    import -window "$window" -strip "png:$1"
    before="$(pixels)"
    echo "$1"
}

start_virtual_screen 2560x1600
export QT_SCALE_FACTOR="$scale"
load_control_points
mkdir "$work/saves"
"${emulator[@]}" "$make_sample_save" --seed 1 "$work/saves/Olvek01.qvd"
# Two more slots for the slots table; the slot list shows the first, as before.
"${emulator[@]}" "$make_sample_save" --seed 3 "$work/saves/Olvek03.qvd"
"${emulator[@]}" "$make_sample_save" --seed 7 "$work/saves/Olvek07.qvd"
start_editor "$work/saves"
wait_until "the window to settle" picture_settled
before="$(pixels)"

click Button1
keep_picture "$output/general.png"
click PageControl1.tab1
keep_picture "$output/knights.png"
click PageControl1.tab2
keep_picture "$output/cities.png"
# The game saves the open slot (a new file renamed over it): the notice in the status bar.
cp "$work/saves/Olvek01.qvd" "$work/saves/Olvek01.qvd.new"
mv "$work/saves/Olvek01.qvd.new" "$work/saves/Olvek01.qvd"
keep_picture "$output/game-write-notice.png"
main_window="$window"
# The knight table, by its menu's keys: 보기 (Alt+V), 기사 목록 (K); its own window is the picture.
form="$window"
focus_window "$form"
xdo key alt+v k
wait_until "the knight table" find_box "기사 목록"
window="$box"
before=""
keep_picture "$output/knight-table.png"
# Ctrl+W closes it; then the city table, 보기 → 도시 목록 (C).
focus_window "$window"
xdo key ctrl+w
window="$form"
focus_window "$form"
xdo key alt+v c
wait_until "the city table" find_box "도시 목록"
window="$box"
before=""
keep_picture "$output/city-table.png"
# Ctrl+W closes it; then the slots table, 보기 → 슬롯 목록 (S).
focus_window "$window"
xdo key ctrl+w
focus_window "$main_window"
xdo key alt+v s
wait_until "the slots table" find_box "슬롯 목록"
window="$box"
before=""
keep_picture "$output/slots-table.png"
