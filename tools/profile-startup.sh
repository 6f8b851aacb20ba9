#!/usr/bin/env bash
# Counts, with callgrind, the instructions of the editor's start and of its floor's (the plain window in the editor's
# fonts, and in Qt's default font for the fonts' share), from the start of the process until its window is painted
# with the slot list. Unlike times, the counts hardly change from run to run, busy machine or not, so that they show
# where start-up goes and what a change to it saves. Not a test; the benchmark (run-benchmark.sh) times the starts.
#   bash tools/profile-startup.sh [FOLDER]
# The profiles stay in FOLDER (build/startup-profile by default), one NAME.callgrind.1 for each start, up to the
# painted window: callgrind_annotate --inclusive=yes FOLDER/editor.callgrind.1
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${profile_packages[@]}"
build_project "$project_root/build"

folder="${1:-$project_root/build/startup-profile}"
rm -rf "$folder"
mkdir -p "$folder"
"$project_root/build/tools/make_sample_save" --demo "$folder/slots" >/dev/null
programs="$project_root/build/tools/benchmark"

# The profile of each start is cut where the start-up program reports its painted window (reportShown).
count() {
    local name="$1"
    shift
    (cd "$folder/slots" && QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --dump-before='reportShown*' \
        --callgrind-out-file="$folder/$name.callgrind" "$@" >/dev/null 2>"$folder/$name.log")
    awk '/^totals:/ { print $2 }' "$folder/$name.callgrind.1"
}

editor=$(count editor "$programs/qvd_editor_startup")
floor=$(count floor "$programs/qvd_plain_startup")
system=$(count system-fonts "$programs/qvd_plain_startup" --system-fonts)
printf 'Instructions from the start of the process until the window is painted with its slot list:\n'
printf '  %-46s %12d\n' "editor" "$editor"
printf '  %-46s %12d   editor against it: %s\n' "floor: the plain window in the editor's fonts" "$floor" \
    "$(awk -v a="$editor" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
printf '  %-46s %12d   the fonts'"'"' share: %d\n' "the plain window in Qt's default font" "$system" $((floor - system))
echo "Profiles in $folder (callgrind_annotate --inclusive=yes $folder/editor.callgrind.1)"
