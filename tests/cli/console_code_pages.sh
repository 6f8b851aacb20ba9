#!/usr/bin/env bash
# qvd.exe in a command prompt, under Wine: it sets the console's output code page to UTF-8 while it runs, and when it
# ends the console has its code pages back, whether qvd.exe succeeded, refused or was misused. Wine gives a program a
# console only on a terminal: the command prompt runs on one made by script(1).
#   console_code_pages.sh QVD_EXE CONSOLE_PROBE_EXE WINE_RUN PREFIX DLL_FOLDERS
set -euo pipefail

qvd="$1"
probe="$2"
shift 2
emulator=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_path() {
    local path
    path="$(realpath "$1")"
    echo "Z:${path//\//\\}"
}

command -v script >/dev/null || fail "script (util-linux) is not installed"
qvd_windows="$(windows_path "$qvd")"
probe_windows="$(windows_path "$probe")"
cd "$work"
# run_in_console LINE...: runs a batch file of those lines with cmd, in a console of its own, in the work folder.
run_in_console() {
    printf '%s\r\n' "@echo off" "$@" >run.cmd
    local command
    printf -v command '%q ' "${emulator[@]}" cmd /c run.cmd
    script -qec "$command" /dev/null >/dev/null 2>&1 </dev/null || true
}

checked=0
for code_page in 949 437; do
    for arguments in "--version" "show Olvek09.qvd" "--no-such-option"; do
        rm -f before.txt after.txt qvd.txt
        run_in_console "chcp $code_page >nul" "\"$probe_windows\" >before.txt" \
            "\"$qvd_windows\" $arguments >qvd.txt 2>&1" "\"$probe_windows\" >after.txt"
        [ -s before.txt ] && [ -s after.txt ] || fail "the command prompt did not run: $(cat before.txt after.txt 2>&1)"
        before="$(tr -d '\r' <before.txt)"
        after="$(tr -d '\r' <after.txt)"
        [ "$before" = "$code_page $code_page" ] || fail "chcp $code_page gave the console the code pages $before"
        [ -s qvd.txt ] || fail "qvd.exe $arguments said nothing"
        [ "$after" = "$before" ] || fail "after qvd.exe $arguments the console's code pages are $after, not $before"
        checked=$((checked + 1))
    done
done
echo "PASS: $checked runs of qvd.exe left the console's code pages as they were"
