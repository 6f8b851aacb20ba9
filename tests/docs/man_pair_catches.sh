#!/usr/bin/env bash
# man_pair.sh itself, on copies of a page's translation changed on purpose: each change that puts it out of step with
# the English page is reported, and a paragraph's text in other words is not.
#   man_pair_catches.sh PAGE TRANSLATED_PAGE
set -euo pipefail

check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/man_pair.sh"
english="$(realpath "$1")"
translated="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

bash "$check" "$english" "$translated" >/dev/null || fail "the pages as they stand are reported"

# expect STATUS WHAT SED_SCRIPT: the translation's copy changed by SED_SCRIPT, and the check's status.
expect() {
    local expected="$1" what="$2" status=0
    sed -e "$3" "$translated" >"$work/page.1"
    cmp -s "$work/page.1" "$translated" && fail "$what: the copy did not change"
    bash "$check" "$english" "$work/page.1" >"$work/report" 2>&1 || status=$?
    [ "$status" -eq "$expected" ] || { cat "$work/report" >&2; fail "$what: status $status, not $expected"; }
    echo "ok: $what (status $status)"
}

expect 1 "a section left out" '0,/^\.SH 설명/{/^\.SH 설명/d}'
expect 1 "an option of the synopsis changed" '0,/^\.B \(qvd\|QVD_Editor\)$/s/^\.B \(.*\)$/.B \1 \\-\\-quiet/'
expect 1 "an option's tag translated" '0,/^\.B \\-\\-[a-z]/s/^\.B \\-\\-\([a-z]\)/.B \\-\\-X\1/'
expect 1 "an example left out" '/^\.SH 예제/,${/^\.TP$/{N;d}}'
expect 0 "a paragraph in other words" '0,/^\.SH 설명/{/^\.SH 설명/{n;s/^.*$/다른 말로 쓴 설명입니다./}}'
echo "PASS"
