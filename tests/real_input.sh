#!/usr/bin/env bash
# The built editor on a virtual X screen, driven only by real mouse and keyboard input (xdotool), in a folder of
# generated slots:
#   - pick a slot, Open, change a knight's attack and action points, Next, change a city's money, Save, Exit, Yes:
#     exactly the edited bytes of that slot change, and the other slots stay as they were;
#   - Open, change fields, Exit answered Cancel (the program stays, with the file loaded), then Exit answered No:
#     the slot stays as it was.
# Controls are found by the positions the window's own layout gives them (tools/control_points.cpp); the program
# has nothing in it for this test.
#
#   real_input.sh QVD_EDITOR MAKE_SAMPLE_SAVE CONTROL_POINTS [EMULATOR...]
# EMULATOR is the command that runs the programs of a build for another system (tools/windows/wine-run.sh and its
# arguments for a Windows build; QVD_SCREEN_PLATFORM then names its Qt platform plugin, see tools/virtual-screen.sh).
set -euo pipefail

editor="$(realpath "$1")"
make_sample_save="$(realpath "$2")"
control_points="$(realpath "$3")"
emulator=("${@:4}")
work="$(mktemp -d)"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/virtual-screen.sh"
trap 'stop_virtual_screen; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# Where the edited fields lie in a slot: knight n's record, city n's record, and the fields' offsets in them.
knight_record() { echo $((763 + 85 * $1)); }
city_record() { echo $((98194 + 2797 * $1)); }
knight_attack=31
knight_action_points=76
city_money=19

# word_at FILE OFFSET: the little-endian two-byte value there.
word_at() {
    local low high
    read -r low high <<<"$(od -An -tu1 -j "$2" -N2 "$1")"
    echo $((low + 256 * high))
}

# put_word FILE OFFSET VALUE: stores VALUE there as two little-endian bytes.
put_word() {
    printf "$(printf '\\%03o\\%03o' $(($3 & 255)) $(($3 >> 8 & 255)))" \
        | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# new_value FILE OFFSET VALUE: VALUE, after making sure the slot holds something else there, so that the edit shows.
new_value() {
    [ "$(word_at "$1" "$2")" -ne "$3" ] || fail "the sample already holds $3 at $2; pick another value"
    echo "$3"
}

# make_slots FOLDER SLOT...: generated slots OlvekNN.qvd, each from its own seed, and a copy of each as it was.
make_slots() {
    local folder="$1" slot
    shift
    mkdir -p "$folder" "$folder.before"
    for slot in "$@"; do
        "${emulator[@]}" "$make_sample_save" --seed "$slot" "$folder/Olvek$slot.qvd"
        cp "$folder/Olvek$slot.qvd" "$folder.before/"
    done
}

expect_same_files() {
    local expected="$1" actual="$2" position wanted found
    if ! cmp -s "$expected" "$actual"; then
        # cmp -l: 1-based positions, bytes in octal.
        cmp -l "$expected" "$actual" 2>&1 | head -n 20 | while read -r position wanted found; do
            if [ -n "$found" ]; then
                printf '  byte %d: expected %d, found %d\n' $((position - 1)) $((8#$wanted)) $((8#$found)) >&2
            else
                echo "  $position $wanted" >&2
            fi
        done || true
        fail "$actual is not as expected"
    fi
}

files_differ() {
    ! cmp -s "$1" "$2"
}

popup_open() {
    [ "$(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null | wc -l)" -ge 2 ]
}

popup_closed() {
    ! popup_open
}

# Picks the entry after the selected one in the slot list: open the list with a click, then Down and Return.
pick_next_slot() {
    focus_window "$window"
    click ComboBox1
    wait_until "the slot list to open" popup_open
    xdo key Down Return
    wait_until "the slot list to close" popup_closed
}

start_virtual_screen 1280x1024
load_control_points

echo "Save and Exit with Yes write exactly the edited fields"
folder="$work/yes"
make_slots "$folder" 01 02 05
slot="$folder/Olvek02.qvd"
expected="$work/expected.qvd"
cp "$slot" "$expected"
knight0="$(knight_record 0)"
knight1="$(knight_record 1)"
city0="$(city_record 0)"
attack="$(new_value "$slot" $((knight0 + knight_attack)) 200)"
action_points="$(new_value "$slot" $((knight0 + knight_action_points)) 1000)"
next_action_points="$(new_value "$slot" $((knight1 + knight_action_points)) 77)"
money="$(new_value "$slot" $((city0 + city_money)) 54321)"
later_money="$(new_value "$slot" $((city0 + city_money)) 65535)"
put_word "$expected" $((knight0 + knight_attack)) "$attack"
put_word "$expected" $((knight0 + knight_action_points)) "$action_points"
put_word "$expected" $((knight1 + knight_action_points)) "$next_action_points"
put_word "$expected" $((city0 + city_money)) "$money"

start_editor "$folder"
pick_next_slot
click Button1
click PageControl1.tab1
type_into AtkData "$attack"
type_into SPdata "$action_points"
# Next commits knight 0 and shows knight 1.
click Button4
type_into SPdata "$next_action_points"
click PageControl1.tab2
type_into CityMoneyData "$money"
click Button2
# The slot is replaced whole in one step: once it differs from before, it is all written.
wait_until "Save to write $slot" files_differ "$folder.before/Olvek02.qvd" "$slot"
expect_same_files "$expected" "$slot"
# An edit after Save reaches the slot only through the Exit question's Yes.
type_into CityMoneyData "$later_money"
put_word "$expected" $((city0 + city_money)) "$later_money"
click Button6
answer_box Confirm alt+y
wait_for_editor_to_end

expect_same_files "$expected" "$slot"
expect_same_files "$folder.before/Olvek01.qvd" "$folder/Olvek01.qvd"
expect_same_files "$folder.before/Olvek05.qvd" "$folder/Olvek05.qvd"
[ "$(ls -A "$folder" | tr '\n' ' ')" = "Olvek01.qvd Olvek02.qvd Olvek05.qvd " ] \
    || fail "the save left other files in the folder: $(ls -A "$folder")"

echo "Exit with Cancel keeps the program and the file; Exit with No leaves the slot untouched"
folder="$work/cancel-no"
make_slots "$folder" 01
attack="$(new_value "$folder/Olvek01.qvd" $((knight0 + knight_attack)) 321)"
money="$(new_value "$folder/Olvek01.qvd" $((city0 + city_money)) 4321)"
start_editor "$folder"
click Button1
click PageControl1.tab1
type_into AtkData "$attack"
click PageControl1.tab2
type_into CityMoneyData "$money"
click Button6
answer_box Confirm Escape
editor_running || fail "the editor ended on Cancel"
# The question comes again only while the file is still loaded.
click Button6
answer_box Confirm alt+n
wait_for_editor_to_end
expect_same_files "$folder.before/Olvek01.qvd" "$folder/Olvek01.qvd"

echo "PASS"
