#!/usr/bin/env bash
# readme_pair.sh itself, on copies of the two READMEs changed on purpose: each change that puts them out of step is
# reported, and what each language may write its own way (the comments in the code blocks, their alignment) is not.
#   readme_pair_catches.sh README.md README.ko.md
set -euo pipefail

check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/readme_pair.sh"
english="$(realpath "$1")"
korean="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect STATUS WHAT SED_SCRIPT [FILE]: the Korean copy (or FILE's) changed by SED_SCRIPT, and the check's status.
expect() {
    local expected="$1" what="$2" script="$3" changed="${4:-README.ko.md}" status=0
    cp "$english" "$work/README.md"
    cp "$korean" "$work/README.ko.md"
    sed -i -e "$script" "$work/$changed"
    cmp -s "$work/$changed" "$( [ "$changed" = README.md ] && echo "$english" || echo "$korean")" \
        && fail "$what: the copy did not change"
    (cd "$work" && bash "$check" README.md README.ko.md) >"$work/report" 2>&1 || status=$?
    [ "$status" -eq "$expected" ] || { cat "$work/report" >&2; fail "$what: status $status, not $expected"; }
    echo "ok: $what (status $status)"
}

# The unchanged pair passes (the copy is compared as it is).
cp "$english" "$work/README.md"
cp "$korean" "$work/README.ko.md"
(cd "$work" && bash "$check" README.md README.ko.md) || fail "the pair as it stands is reported"

expect 1 "a section left out" '0,/^## /{/^## /d}'
expect 1 "a section left out of the English one" '0,/^## /{/^## /d}' README.md
expect 1 "a section one level deeper" '0,/^## /s/^## /### /'
expect 1 "a heading added inside a section" '0,/^## /s/^\(## .*\)$/\1\n\n### 더 보기/'
expect 1 "a command changed" '0,/^qvd show Olvek03/s/^qvd show Olvek03/qvd show Olvek04/'
expect 1 "an option translated" 's/--dry-run/--시험/'
expect 1 "a command left out" '/^qvd diff /d'
expect 1 "a command added" '/^qvd diff /a qvd show Olvek04.qvd'
expect 1 "a code block left out" '/^```$/{N;/\nbash tools\/make-package.sh/{N;N;d}}'
expect 1 "a code block not closed" '$a ```'
expect 1 "no link to the English one" '1s/README\.md/README/g'
expect 1 "no link to the Korean one" '1d' README.md
expect 0 "a comment of the block reworded" 's/^\(qvd diff [^#]*\)# .*$/\1# 달리 쓴 설명/'
expect 0 "a comment not aligned" 's/^\(qvd backups Olvek03.qvd\) *#/\1 #/'
expect 0 "a comment line of its own in a block" '/^qvd diff /i # 비교'
expect 0 "a heading's text in other words" '0,/^## /s/^## .*$/## 다른 제목/'
echo "PASS"
