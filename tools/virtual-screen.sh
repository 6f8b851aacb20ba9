# Runs the editor on a virtual X screen (Xvfb) and drives it with real X input (xdotool), as a player would with a
# mouse and a keyboard. Sourced by tests/editor/real_input.sh and tools/screenshots.sh; the caller sets
#   editor          the QVD_Editor program
#   control_points  the program that tells where each control of the window is (tools/control_points.cpp)
#   work            a private scratch folder
# and may set
#   emulator        an array: the command that runs the programs, for a build of another system (a Windows build runs
#                   under Wine: tools/windows/wine-run.sh and its arguments); empty for the machine's own build
#   wait_timeout    the seconds any one wait may take before the run fails (default 60).
# The programs draw with Qt's platform plugin QVD_SCREEN_PLATFORM, xcb unless it says otherwise (windows for a Windows
# build, whose windows Wine puts on the X screen).
# Each function fails the run with a message on the first thing that does not happen.

wait_timeout="${wait_timeout:-60}"
[ -n "${emulator+set}" ] || emulator=()
xvfb_pid=""
editor_pid=""
window=""
declare -A point=()

fail() {
    echo "FAIL: $*" >&2
    [ -n "$work" ] && [ -s "$work/editor.log" ] && sed 's/^/  editor: /' "$work/editor.log" >&2
    exit 1
}

# wait_until WHAT COMMAND...: runs COMMAND until it succeeds; the run fails after wait_timeout seconds.
wait_until() {
    local what="$1"
    shift
    local deadline=$((SECONDS + wait_timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${wait_timeout}s waiting for $what"
        sleep 0.05
    done
}

# xdotool with a time limit, so that a step that cannot complete fails the run instead of hanging it.
xdo() {
    timeout "$wait_timeout" xdotool "$@" || fail "xdotool $* did not complete"
}

display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    [ -s "$work/display" ]
}

# start_virtual_screen WIDTHxHEIGHT: starts Xvfb on a free display and points DISPLAY at it.
start_virtual_screen() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed (bash tools/run-tests.sh installs it)"
    command -v xdotool >/dev/null || fail "xdotool is not installed (bash tools/run-tests.sh installs it)"
    # Xvfb picks a free display itself and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until "Xvfb to start" display_ready
    export DISPLAY=":$(head -n1 "$work/display")"
    # The editor and control_points see the same screen, platform and scale; nothing of the caller's desktop.
    export QT_QPA_PLATFORM="${QVD_SCREEN_PLATFORM:-xcb}"
    unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_STYLE_OVERRIDE
    # Nor the caller's desktop bus: the virtual screen is a session of its own, without one.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

stop_virtual_screen() {
    stop_editor
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}

# Reads where each control sits in the window (see tools/control_points.cpp) into point[NAME]="X Y".
load_control_points() {
    local name x y
    point=()
    (cd "$work" && "${emulator[@]}" "$control_points") >"$work/points" 2>"$work/points.log" \
        || fail "control_points failed: $(cat "$work/points.log")"
    # A Windows program ends its lines with a carriage return.
    while read -r name x y; do
        y="${y%$'\r'}"
        point[$name]="$x $y"
    done <"$work/points"
    [ -n "${point[Button1]:-}" ] || fail "control_points listed no controls"
}

find_main_window() {
    # The caption, after the open slot's name when the editor was given one.
    window="$(xdotool search --all --onlyvisible --pid "$editor_pid" --name '^(Olvek[0-9]+\.qvd\*? — )?Quorvald .*Editor Ver' 2>/dev/null | head -n1)"
    [ -n "$window" ]
}

# start_editor FOLDER: starts the editor in the save folder and waits for its window.
start_editor() {
    (cd "$1" && exec "${emulator[@]}" "$editor") >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_until "the editor's window" find_main_window
}

editor_running() {
    kill -0 "$editor_pid" 2>/dev/null
}

editor_gone() {
    ! editor_running
}

# Waits for the editor to end by itself and fails unless it ended normally.
wait_for_editor_to_end() {
    wait_until "the editor to end" editor_gone
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=""
    [ "$status" -eq 0 ] || fail "the editor ended with status $status"
}

stop_editor() {
    if [ -n "$editor_pid" ]; then
        kill "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
        editor_pid=""
    fi
}

# click CONTROL: a left click in the middle of the control, as control_points placed it.
click() {
    [ -n "${point[$1]:-}" ] || fail "no control named $1"
    local x y
    read -r x y <<<"${point[$1]}"
    xdo mousemove --window "$window" "$x" "$y" click 1
}

# wheel_over CONTROL up|down: one notch of the mouse wheel with the pointer in the middle of the control.
wheel_over() {
    [ -n "${point[$1]:-}" ] || fail "no control named $1"
    local x y
    read -r x y <<<"${point[$1]}"
    xdo mousemove --window "$window" "$x" "$y" click "$([ "$2" = up ] && echo 4 || echo 5)"
}

# Moves the pointer to the screen's far corner, off the window, so that nothing is shown hovered.
move_pointer_away() {
    local width height
    read -r width height <<<"$(xdo getdisplaygeometry)"
    xdo mousemove "$((width - 1))" "$((height - 1))"
}

# With no window manager no window gets the keyboard by itself: give it to the window before typing.
focus_window() {
    xdo windowfocus --sync "$1"
}

# type_into CONTROL TEXT: clicks into an edit, selects all of its text and types TEXT over it.
type_into() {
    click "$1"
    focus_window "$window"
    xdo key ctrl+a
    xdo type "$2"
}

# The newest visible box of that caption: under Wine the X window of a box already closed can stay mapped a while.
find_box() {
    box="$(xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" 2>/dev/null | sort -n | tail -n1)"
    [ -n "$box" ]
}

box_closed() {
    ! xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" 2>/dev/null | grep -qx "$box"
}

# answer_box CAPTION KEY...: waits for the program's message box of that caption, presses the keys in it and waits
# for it to close.
answer_box() {
    local caption="$1"
    shift
    box=""
    wait_until "the \"$caption\" box" find_box "$caption"
    focus_window "$box"
    xdo key "$@"
    wait_until "the \"$caption\" box to close" box_closed "$caption"
}
