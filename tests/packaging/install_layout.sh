#!/usr/bin/env bash
# cmake --install puts the programs and what a desktop needs of them where the platform looks, each part valid by
# its platform's own validator:
#   - the menu entry (desktop-file-validate) starts the editor with a file (%f) and lists the slots' file type;
#   - the file type (update-mime-database into a temporary folder) maps the twenty slot names, in any case, and
#     nothing else;
#   - the AppStream data (appstreamcli validate --no-net) names the menu entry and the screenshots of docs/;
#   - the command line qvd is installed beside the editor and runs, with its Korean catalogue, which it finds from
#     where it is installed: Korean under LANG=ko_KR.UTF-8, English under LANG=C;
#   - every installed program has its manual page, which groff reads without a warning, in English and in Korean;
#     man -L ko finds the Korean one and shows it in Hangul (as it does under a Korean locale, where one is installed);
#   - with START_PROBE (tests/support/StartProbe.cpp), the installed editor is started with arguments: --help,
#     --version, refused arguments, a save folder, a slot, another file, and the menu's start in a folder without slots.
#   install_layout.sh BUILD_DIR MAKE_SAMPLE_SAVE [START_PROBE]
set -euo pipefail

build="$1"
make_sample_save="$(realpath "$2")"
probe="${3:+$(realpath "$3")}"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null || fail "$1 is missing (bash tools/run-tests.sh installs it)"
}
for tool in desktop-file-validate update-mime-database appstreamcli groff preconv man; do need "$tool"; done

cmake --install "$build" --prefix "$prefix" >/dev/null
editor="$prefix/bin/QVD_Editor"
[ -x "$editor" ] || fail "no program bin/QVD_Editor"
# The command line beside it, which runs from where it is installed.
[ -x "$prefix/bin/qvd" ] || fail "no program bin/qvd"
[ "$("$prefix/bin/qvd" --version)" = "qvd $(sed -n 's/^project(QVD_Editor VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] \
    || fail "the installed qvd does not run"
[ -s "$prefix/share/qvd-editor/translations/qvd_ko.qm" ] || fail "no catalogue share/qvd-editor/translations/qvd_ko.qm"
# installed_qvd LOCALE ARGUMENTS...: its standard error, under that locale alone.
installed_qvd() {
    local locale="$1"
    shift
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "$prefix/bin/qvd" "$@" 2>&1 >/dev/null || true
}
installed_qvd ko_KR.UTF-8 export | grep -qx 'slot 인수가 필요합니다' \
    || fail "the installed qvd does not speak Korean under LANG=ko_KR.UTF-8: $(installed_qvd ko_KR.UTF-8 export)"
installed_qvd C export | grep -qx 'slot is required' \
    || fail "the installed qvd does not speak English under LANG=C: $(installed_qvd C export)"
[ -s "$prefix/share/icons/hicolor/scalable/apps/qvd-editor.svg" ] || fail "no icon qvd-editor.svg"

# --- The menu entry -----------------------------------------------------------------------------------------------
entry="$prefix/share/applications/qvd-editor.desktop"
[ -f "$entry" ] || fail "no menu entry share/applications/qvd-editor.desktop"
desktop-file-validate "$entry" || fail "the menu entry is not valid"
grep -qx 'Exec=QVD_Editor --choose-folder %f' "$entry" || fail "the menu entry does not start QVD_Editor with a file"
grep -qx 'Icon=qvd-editor' "$entry" || fail "the menu entry does not name the installed icon"
grep -qx 'MimeType=application/x-quorvald-save;' "$entry" || fail "the menu entry does not list the slots' file type"

# --- The slots' file type -----------------------------------------------------------------------------------------
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$prefix"/share/mime/packages/*.xml "$mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$mime" >"$work/mime.log" 2>&1 \
    || { cat "$work/mime.log" >&2; fail "update-mime-database refused the file type"; }
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log" >&2; fail "update-mime-database complained"; }
type=application/x-quorvald-save
for slot in $(seq -w 1 20); do
    # A pattern without the case-sensitive flag matches the name in any case.
    grep -qx "50:$type:olvek$slot.qvd" "$mime/globs2" || fail "slot $slot is not mapped to $type (any case)"
done
[ "$(grep -c ":$type:" "$mime/globs2")" -eq 20 ] || fail "$type maps names beyond the twenty slots"
grep -qx "$type:qvd-editor" "$mime/icons" || fail "the slots are not shown with the editor's icon"

# --- The AppStream data -------------------------------------------------------------------------------------------
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not exactly one share/metainfo/*.metainfo.xml"
appstreamcli validate --no-net "${metainfo[0]}" || fail "the AppStream data is not valid"
appstreamcli validate-tree --no-net "$prefix" >"$work/tree.log" 2>&1 \
    || { cat "$work/tree.log" >&2; fail "the installed tree's AppStream data is not valid"; }
grep -q '<launchable type="desktop-id">qvd-editor.desktop</launchable>' "${metainfo[0]}" \
    || fail "the AppStream data does not name the menu entry"
shots=$(grep -o '<image[^>]*>[^<]*</image>' "${metainfo[0]}" | sed -E 's|<image[^>]*>([^<]*)</image>|\1|; s|.*/||')
[ "$(echo "$shots" | wc -l)" -ge 3 ] || fail "the AppStream data shows fewer than three screenshots"
for shot in $shots; do
    [ -f "$source_dir/docs/screenshots/$shot" ] || fail "the screenshot $shot is not one of docs/screenshots/"
done

# --- Manual pages -------------------------------------------------------------------------------------------------
for program in "$prefix"/bin/*; do
    page="$prefix/share/man/man1/$(basename "$program").1.gz"
    [ -s "$page" ] || fail "no manual page for $(basename "$program")"
    warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the manual page of $(basename "$program"): $warnings"
done
# The Korean pages, in UTF-8 as their first line tells man (groff -k reads them through preconv, as man does).
for program in "$prefix"/bin/*; do
    name="$(basename "$program")"
    page="$prefix/share/man/ko/man1/$name.1.gz"
    [ -s "$page" ] || fail "no Korean manual page for $name"
    [ "$(gzip -dc "$page" | head -n 1)" = "'\\\" -*- coding: utf-8 -*-" ] \
        || fail "the Korean manual page of $name does not say it is UTF-8 on its first line"
    warnings=$(gzip -dc "$page" | groff -k -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the Korean manual page of $name: $warnings"
    # man looks in the installed tree's share/man, and in its ko/ folder first for -L ko. No Korean locale is needed:
    # C.UTF-8 shows Hangul all the same.
    found="$(MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 man -L ko -w "$name")"
    [ "$found" = "$page" ] || fail "man -L ko $name finds $found, not the Korean page"
    MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=100 man -L ko "$name" >"$work/page" 2>"$work/page.err" \
        || { cat "$work/page.err" >&2; fail "man -L ko $name failed"; }
    for heading in 이름 개요 설명 옵션 "종료 상태" 파일 예제; do
        grep -qx "$heading" "$work/page" || { cat "$work/page" >&2; fail "man -L ko $name shows no heading $heading"; }
    done
    grep -q "^ *$name - .*쿼르발드" "$work/page" || fail "man -L ko $name does not name the program in Korean"
    # Under a Korean locale man picks the Korean page without being asked, where the locale is installed.
    if locale -a 2>/dev/null | grep -qix 'ko_KR\.utf-\?8'; then
        MANPATH="$prefix/share/man" LC_ALL= LANG=ko_KR.UTF-8 MANWIDTH=100 man "$name" 2>&1 | grep -qx 설명 \
            || fail "man $name under LANG=ko_KR.UTF-8 does not show the Korean page"
    fi
done

# --- The installed editor, started with arguments -----------------------------------------------------------------
if [ -n "$probe" ]; then
    # A home of the test's own: the folder question searches the home's Wine prefixes, and this one has none.
    export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" HOME="$work/home"
    unset WINEPREFIX
    saves="$work/saves"
    mkdir -p "$saves" "$work/empty" "$work/home"
    "$make_sample_save" --seed 1 "$saves/Olvek01.qvd"
    "$make_sample_save" --seed 3 "$saves/Olvek03.qvd"
    echo "not a save" >"$saves/notes.txt"

    # run EXPECTED_STATUS ARGUMENTS...: the editor's standard output and error in $work/out and $work/err.
    run() {
        local expected="$1" status=0
        shift
        # The probe ends the editor once it has looked; the time limit is for an editor started without it.
        LD_PRELOAD="$probe" timeout 60 "$editor" "$@" >"$work/out" 2>"$work/err" || status=$?
        [ "$status" -eq "$expected" ] || { cat "$work/out" "$work/err" >&2; fail "QVD_Editor $*: status $status, not $expected"; }
    }
    expect_out() { grep -qxF -- "$1" "$work/out" || { cat "$work/out" >&2; fail "no line '$1'"; }; }
    expect_err() { grep -qF -- "$1" "$work/err" || { cat "$work/err" >&2; fail "no '$1' on standard error"; }; }

    run 0 --help
    expect_out "Usage: $editor [options] [FOLDER | FOLDER/OlvekNN.qvd]"
    grep -q -- '--choose-folder' "$work/out" || fail "--help does not tell of --choose-folder"
    run 0 --version
    expect_out "Quorvald Editor $(sed -n 's/^project(QVD_Editor VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
    # Refused before any window: on standard error, and in a box for a start without a terminal.
    run 1 "$saves/Olvek09.qvd"
    expect_err "QVD_Editor: no such file or folder: $saves/Olvek09.qvd"
    expect_out "box $saves/Olvek09.qvd 파일이나 폴더가 없습니다."
    ! grep -q '^slots' "$work/out" || fail "a window came up for a missing path"
    run 2 --no-such-option
    expect_err "QVD_Editor: Unknown option 'no-such-option'."
    expect_out "box 프로그램에 주어진 인수를 알 수 없습니다: --no-such-option."
    # Several files dropped: the first one's folder, and why nothing was opened.
    run 0 "$saves/Olvek03.qvd" "$saves/Olvek01.qvd"
    expect_out "slots Olvek01.qvd,Olvek03.qvd"
    expect_out "loaded 0"
    grep -q "^box .*2개.*$saves" "$work/out" || fail "no notice that only the first path's folder is shown"
    # A shortcut's target ending in a backslash brings a quote with it.
    run 0 "$saves/Olvek03.qvd\""
    expect_out "loaded 1"

    run 0 "$saves"
    expect_out "slots Olvek01.qvd,Olvek03.qvd"
    expect_out "loaded 0"
    run 0 "$saves/Olvek03.qvd"
    expect_out "selected Olvek03.qvd"
    expect_out "loaded 1"
    expect_out "status Filename: Olvek03.qvd, Size: 292 KBytes"
    run 0 "$saves/notes.txt"
    expect_out "slots Olvek01.qvd,Olvek03.qvd"
    grep -q '^box notes.txt.*Olvek01.qvd … Olvek20.qvd' "$work/out" || fail "no notice that notes.txt is not a slot"
    # The menu's start in a folder without slots offers the folders of the slots opened before (and those found in the
    # home's Wine prefixes: none here); with none to offer, it asks with the folder dialog, starting in the user's
    # documents (their home where there are none), never in the folder the menu started it in.
    (cd "$work/empty" && run 0 --choose-folder)
    expect_out "folders $saves"
    documents="$HOME/Documents"
    [ -d "$documents" ] || documents="$HOME"
    (cd "$work/empty" && XDG_CONFIG_HOME="$work/config-fresh" run 0 --choose-folder)
    expect_out "question $documents"
fi
echo "PASS"
