#!/usr/bin/env bash
# Every message of qvd has a translation in every language: lupdate collects the texts of the sources as they are now
# into a copy of each translation (so that a text added or changed since the translation was last brought up to date
# shows as unfinished), and lrelease's report on that copy must count no unfinished and no untranslated text.
#   translations_complete.sh LUPDATE LRELEASE SOURCE_DIR
set -euo pipefail

lupdate="$1"
lrelease="$2"
source_dir="$3"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The code whose texts reach qvd's output: the command line, the save library and the platform's Qt-free part.
sources=("$source_dir/cli" "$source_dir/save" "$source_dir/platform/toolkit" "$source_dir/platform/system")

shopt -s nullglob
translations=("$source_dir"/translations/qvd_*.ts)
[ ${#translations[@]} -gt 0 ] || fail "no translations in $source_dir/translations"
for translation in "${translations[@]}"; do
    name="$(basename "$translation")"
    cp "$translation" "$work/$name"
    "$lupdate" -silent -no-obsolete -locations none "${sources[@]}" -ts "$work/$name" >"$work/lupdate.log" 2>&1 \
        || { cat "$work/lupdate.log" >&2; fail "lupdate failed on $name"; }
    # lupdate's warnings (a tr() it cannot place, a text it cannot read) are faults of the sources.
    [ ! -s "$work/lupdate.log" ] || { cat "$work/lupdate.log" >&2; fail "lupdate warns about the sources"; }
    report="$("$lrelease" "$work/$name" -qm "$work/${name%.ts}.qm" 2>&1)" || { echo "$report" >&2; fail "lrelease failed on $name"; }
    echo "$name: $report"
    generated="$(grep -o 'Generated [0-9]* translation(s) ([0-9]* finished and [0-9]* unfinished)' <<<"$report")" \
        || fail "$name: no count of translations in lrelease's report"
    [[ "$generated" =~ \(([0-9]+)\ finished\ and\ ([0-9]+)\ unfinished\) ]] || fail "$name: unreadable report"
    [ "${BASH_REMATCH[2]}" = 0 ] || fail "$name: ${BASH_REMATCH[2]} translations are unfinished"
    [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "$name: no finished translation"
    if grep -q 'untranslated source text' <<<"$report"; then
        fail "$name: texts of the sources have no translation ($(grep -o 'Ignored [0-9]* untranslated' <<<"$report"))"
    fi
    # Whatever lrelease read, the translation file itself must be up to date too: the copy has nothing it lacks.
    if grep -q 'type="unfinished"' "$work/$name"; then
        grep -B2 'type="unfinished"' "$work/$name" | grep '<source>' | head -20 >&2
        fail "$name: these texts are new or changed in the sources and have no finished translation"
    fi
done
