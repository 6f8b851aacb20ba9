#!/usr/bin/env bash
# The built editor on a virtual X screen, driven only by real mouse and keyboard input (xdotool), in a folder of
# generated slots:
#   - pick a slot, Open, change a knight's attack and action points, turn the wheel over the status list (which has
#     not the focus, so it stays as it was), Next, change a city's money, Save, Exit, Yes: exactly the edited bytes
#     of that slot change, and the other slots stay as they were;
#   - Open, change fields, Exit answered Cancel (the program stays, with the file loaded), then Return on the still
#     focused Exit button, answered No: the slot stays as it was;
#   - Open, change a knight's attack, Next, Ctrl+Z (the attack taken back, knight 0 shown again), change its action
#     points, FileClose answered 저장: the slot holds the action points only;
#   - Open, 보기 → 기사 목록, type a level into a cell, type a level too large into the next one (refused: the cell's
#     editor opens again with the keys in it, and a level that fits is typed over it), a third knight's level taken
#     back by Ctrl+Z in the table, Ctrl+S, Ctrl+W: the slot holds the first two levels only.
#   - 보기 → 슬롯 목록, Down and Return open the second slot; the game replaces it by a rename, and 다시 불러오기 in the
#     status bar's notice reads the game's bytes: an edit and Save then write them with the edit.
# The backups go into a data folder of the test's own, never the user's.
# Controls are found by the positions the window's own layout gives them (tools/control_points.cpp), and fields in
# the slot by the save library's field table (tools/field_offset.cpp); the program has nothing in it for this test.
#
#   real_input.sh QVD_EDITOR MAKE_SAMPLE_SAVE CONTROL_POINTS FIELD_OFFSET [EMULATOR...]
# EMULATOR is the command that runs the programs of a build for another system (tools/windows/wine-run.sh and its
# arguments for a Windows build; QVD_SCREEN_PLATFORM then names its Qt platform plugin, see tools/virtual-screen.sh).
set -euo pipefail

editor="$(realpath "$1")"
make_sample_save="$(realpath "$2")"
control_points="$(realpath "$3")"
field_offset="$(realpath "$4")"
emulator=("${@:5}")
work="$(mktemp -d)"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/virtual-screen.sh"
trap 'stop_virtual_screen; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export XDG_DATA_HOME="$work/data"
# The same folder for a Windows build under Wine, as its local application data folder (tools/windows/windows-build.sh).
export QVD_LOCAL_APPDATA="Z:${XDG_DATA_HOME//\//\\}"

# field_at WIDTH RECORD INDEX KEY: where a field of that width (1 or 2 bytes) of that record lies in a slot.
field_at() {
    local wanted="$1" answer offset width
    shift
    answer="$("${emulator[@]}" "$field_offset" "$@" | tr -d '\r')" || fail "no field $*"
    read -r offset width <<<"$answer"
    [ "$width" -eq "$wanted" ] || fail "$* is not a $wanted-byte field"
    echo "$offset"
}

# word_at FILE OFFSET: the little-endian two-byte value there.
word_at() {
    local low high
    read -r low high <<<"$(od -An -tu1 -j "$2" -N2 "$1")"
    echo $((low + 256 * high))
}

byte_at() {
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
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
attack_at="$(field_at 2 knight 0 attack)"
action_points_at="$(field_at 2 knight 0 action_points)"
next_action_points_at="$(field_at 2 knight 1 action_points)"
money_at="$(field_at 2 city 0 money)"
status_at="$(field_at 1 knight 0 status)"
attack="$(new_value "$slot" "$attack_at" 200)"
action_points="$(new_value "$slot" "$action_points_at" 1000)"
next_action_points="$(new_value "$slot" "$next_action_points_at" 77)"
money="$(new_value "$slot" "$money_at" 54321)"
later_money="$(new_value "$slot" "$money_at" 65535)"
put_word "$expected" "$attack_at" "$attack"
put_word "$expected" "$action_points_at" "$action_points"
put_word "$expected" "$next_action_points_at" "$next_action_points"
put_word "$expected" "$money_at" "$money"

start_editor "$folder"
# The caption is the window's own: the window system adds nothing to it (nor to the boxes' captions, which
# answer_box matches whole).
caption="$(xdotool getwindowname "$window")"
# It is the form's caption, then the folder the window works on.
case "$caption" in
"Quorvald (쿼르발드) Editor Ver 0.2 Beta — "*"$(basename "$folder")") ;;
*) fail "the window's caption is \"$caption\"" ;;
esac
pick_next_slot
click Button1
click PageControl1.tab1
type_into AtkData "$attack"
type_into SPdata "$action_points"
# A wheel notch over the status list, towards an entry there is (the list's last entry is "20"), while the focus
# is in the action points: the list stays as it is.
if [ "$(byte_at "$slot" "$status_at")" -ge 20 ]; then wheel_over KnightStatusData up
else wheel_over KnightStatusData down; fi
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
put_word "$expected" "$money_at" "$later_money"
click Button6
answer_box Confirm alt+y
wait_for_editor_to_end

expect_same_files "$expected" "$slot"
expect_same_files "$folder.before/Olvek01.qvd" "$folder/Olvek01.qvd"
expect_same_files "$folder.before/Olvek05.qvd" "$folder/Olvek05.qvd"
[ "$(ls -A "$folder" | tr '\n' ' ')" = "Olvek01.qvd Olvek02.qvd Olvek05.qvd " ] \
    || fail "the save left other files in the folder: $(ls -A "$folder")"
# Each of the two saves kept the bytes it replaced: first the slot as it was, then the first save's.
backups=("$XDG_DATA_HOME"/qvd-editor/backups/*/Olvek02.qvd.*.bak)
[ "${#backups[@]}" -eq 2 ] || fail "expected two backups of the slot, found: ${backups[*]}"
expect_same_files "$folder.before/Olvek02.qvd" "${backups[0]}"

echo "Exit with Cancel keeps the program and the file; Exit with No leaves the slot untouched"
folder="$work/cancel-no"
make_slots "$folder" 01
attack="$(new_value "$folder/Olvek01.qvd" "$attack_at" 321)"
money="$(new_value "$folder/Olvek01.qvd" "$money_at" 4321)"
start_editor "$folder"
click Button1
click PageControl1.tab1
type_into AtkData "$attack"
click PageControl1.tab2
type_into CityMoneyData "$money"
click Button6
answer_box Confirm Escape
editor_running || fail "the editor ended on Cancel"
# The question comes again only while the file is still loaded. The box gave the focus back to Exit, and Return
# presses it.
focus_window "$window"
xdo key Return
answer_box Confirm alt+n
wait_for_editor_to_end
expect_same_files "$folder.before/Olvek01.qvd" "$folder/Olvek01.qvd"

echo "Ctrl+Z takes back a committed change on another record; FileClose asks, and Yes saves what is left"
folder="$work/undo-close"
make_slots "$folder" 01
slot="$folder/Olvek01.qvd"
expected="$work/expected-undo.qvd"
cp "$slot" "$expected"
attack="$(new_value "$slot" "$attack_at" 432)"
action_points="$(new_value "$slot" "$action_points_at" 555)"
put_word "$expected" "$action_points_at" "$action_points"
start_editor "$folder"
click Button1
click PageControl1.tab1
type_into AtkData "$attack"
# Next commits knight 0 and shows knight 1; the undo key, with the focus on Next, brings knight 0 back as it was.
click Button4
focus_window "$window"
xdo key ctrl+z
type_into SPdata "$action_points"
click Button3
answer_box Confirm alt+s
wait_until "FileClose to save $slot" files_differ "$folder.before/Olvek01.qvd" "$slot"
expect_same_files "$expected" "$slot"
# Closed: Exit ends at once, with nothing to ask.
click Button6
wait_for_editor_to_end
expect_same_files "$expected" "$slot"

echo "In the knight table: a cell typed over, a refused cell typed again, Ctrl+Z and Ctrl+S in the table"
folder="$work/table"
make_slots "$folder" 01
slot="$folder/Olvek01.qvd"
expected="$work/expected-table.qvd"
cp "$slot" "$expected"
level_at="$(field_at 1 knight 0 level)"
next_level_at="$(field_at 1 knight 1 level)"
third_level_at="$(field_at 1 knight 2 level)"
[ "$(byte_at "$slot" "$level_at")" -ne 10 ] || fail "the sample already holds 10 at $level_at; pick another value"
[ "$(byte_at "$slot" "$next_level_at")" -ne 20 ] || fail "the sample already holds 20 at $next_level_at"
[ "$(byte_at "$slot" "$third_level_at")" -ne 30 ] || fail "the sample already holds 30 at $third_level_at"
printf '\012' | dd of="$expected" bs=1 seek="$level_at" conv=notrunc status=none
printf '\024' | dd of="$expected" bs=1 seek="$next_level_at" conv=notrunc status=none
start_editor "$folder"
click Button1
focus_window "$window"
xdo key alt+v k
find_table() {
    table="$(xdotool search --all --onlyvisible --pid "$editor_pid" --name '^기사 목록$' 2>/dev/null | head -n1)"
    [ -n "$table" ]
}
wait_until "the knight table" find_table
focus_window "$table"
# The table's columns: 번호, 이름, then the fields in the format table's order (현 상태, 레벨, …); the rows in record
# order. Typing over a cell opens its editor with the keys typed.
xdo key ctrl+Home Right Right Right
xdo type 10
xdo key Return Down
xdo type 300
xdo key Return
# The error box is captioned with the program's name.
answer_box "Quorvald Editor" Return
# The box gone, the window system gives the keyboard back to the table, where the refused cell is open again with
# its text selected: the keys typed now replace it there (not in the filter box).
focus_window "$table"
xdo type 20
xdo key Return
# A third knight's level, taken back by Ctrl+Z in the table; Ctrl+S there saves the two others.
xdo key Down
xdo type 30
xdo key Return ctrl+z ctrl+s
wait_until "Ctrl+S in the table to save $slot" files_differ "$folder.before/Olvek01.qvd" "$slot"
expect_same_files "$expected" "$slot"
# Ctrl+W closes the table only; Exit then asks, as a file is loaded.
xdo key ctrl+w
wait_until "Ctrl+W to close the table" eval '! find_table'
click Button6
answer_box Confirm alt+n
wait_for_editor_to_end
expect_same_files "$expected" "$slot"

echo "The slots table opens a slot; the game's write is told, and 다시 불러오기 in the notice reads it"
folder="$work/slots-table"
make_slots "$folder" 01 03
slot="$folder/Olvek03.qvd"
game="$work/game.qvd"
"${emulator[@]}" "$make_sample_save" --seed 77 "$game"
money="$(new_value "$game" "$money_at" 4242)"
expected="$work/expected-game.qvd"
cp "$game" "$expected"
put_word "$expected" "$money_at" "$money"
caption_names() {
    case "$(xdotool getwindowname "$window")" in
    "$1 — Quorvald (쿼르발드) Editor Ver 0.2 Beta — "*) return 0 ;;
    *) return 1 ;;
    esac
}
start_editor "$folder"
focus_window "$window"
xdo key alt+v s
wait_until "the slots table" find_box "슬롯 목록"
slots_table="$box"
focus_window "$slots_table"
xdo key Down Return
wait_until "the slot chosen in the table to open" caption_names Olvek03.qvd
# Back to the slots table, as the player goes back to it: a click in its heading (Wine gives the keyboard to a window
# another of the program's took it from only on a click), then Escape.
xdo mousemove --window "$slots_table" 40 12 click 1
focus_window "$slots_table"
xdo key Escape
wait_until "the slots table to close" box_closed "슬롯 목록"
# The game saves the slot as many programs do: a new file beside it, renamed over it.
cp "$game" "$folder/Olvek03.qvd.new"
mv "$folder/Olvek03.qvd.new" "$slot"
sleep 1
click GameWriteReload
# Read again, the window holds the game's bytes: Save writes them with the edit, asking nothing.
click PageControl1.tab2
type_into CityMoneyData "$money"
click Button2
wait_until "Save to write $slot" files_differ "$game" "$slot"
expect_same_files "$expected" "$slot"
click Button6
answer_box Confirm alt+n
wait_for_editor_to_end
expect_same_files "$expected" "$slot"
expect_same_files "$folder.before/Olvek01.qvd" "$folder/Olvek01.qvd"

echo "PASS"
