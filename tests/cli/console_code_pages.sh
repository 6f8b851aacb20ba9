#!/usr/bin/env bash
# qvd.exe in a command prompt, under Wine: it sets the console's output code page to UTF-8 while it runs, and when it
# ends the console has its code pages back, whether qvd.exe succeeded, refused or was misused; and its Hangul reaches
# the console whole, as the same words redirected to a file are in UTF-8. Wine gives a program a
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
# run_in_console LINE...: runs a batch file of those lines with cmd, in a console of its own, in the work folder, under
# the locale $console_locale where it is set.
# A command prompt that Wine failed to start (it happens, rarely, while the prefix is busy with other programs) ran
# nothing at all: it is started again, twice at most.
run_in_console() {
    printf '%s\r\n' "@echo off" "$@" "echo ran>ran.txt" >run.cmd
    local command attempt
    printf -v command '%q ' "${emulator[@]}" cmd /c run.cmd
    [ -z "${console_locale:-}" ] || command="LANG=$console_locale $command"
    for attempt in 1 2 3; do
        rm -f ran.txt
        script -qec "$command" /dev/null >/dev/null 2>&1 </dev/null || true
        [ -f ran.txt ] && return 0
    done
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

# Korean words on standard error and standard output, to the console itself: its screen shows what the same run
# redirected writes to a file, in UTF-8 (the blanks of the screen's rows aside).
# shellcheck disable=SC2034 # run_in_console's
console_locale=ko_KR.UTF-8
for code_page in 949 437; do
    for stream in 2 1; do
        arguments="show Olvek09.qvd"
        [ "$stream" = 1 ] && arguments="show --help"
        rm -f screen.txt redirected.txt
        run_in_console "chcp $code_page >nul" "cls" "\"$qvd_windows\" $arguments $((3 - stream))>nul" \
            "\"$probe_windows\" --screen >screen.txt" "\"$qvd_windows\" $arguments $stream>redirected.txt $((3 - stream))>nul"
        [ -s redirected.txt ] || fail "qvd.exe $arguments wrote nothing to stream $stream"
        # A Hangul syllable's UTF-8 begins with a byte EA to ED.
        LC_ALL=C grep -q $'[\xea-\xed]' redirected.txt || fail "qvd.exe $arguments said no Korean: $(cat redirected.txt)"
        shown="$(tr -d ' \r\n' <screen.txt)"
        written="$(tr -d ' \r\n' <redirected.txt)"
        # A screen too small for the whole help shows its end.
        [ -n "$shown" ] && [[ "$written" == *"$shown" ]] || fail "code page $code_page, stream $stream: the console shows
$(cat screen.txt)
where qvd.exe writes
$(cat redirected.txt)"
        checked=$((checked + 1))
    done
done
echo "PASS: $checked runs of qvd.exe left the console's code pages as they were and showed its Hangul whole"
