#!/usr/bin/env bash
# translations_complete.sh on copies of the sources put out of step on purpose: it passes on the copy as it is, and
# fails on a message added without a translation and on a translation marked unfinished.
#   translations_complete_catches.sh LUPDATE LRELEASE SOURCE_DIR
set -euo pipefail

lupdate="$1"
lrelease="$2"
source_dir="$3"
check="$(dirname "${BASH_SOURCE[0]}")/translations_complete.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# fresh_copy: the parts of the sources the check reads, in $work/copy.
fresh_copy() {
    rm -rf "$work/copy"
    mkdir -p "$work/copy/platform"
    cp -r "$source_dir/cli" "$source_dir/save" "$source_dir/translations" "$work/copy/"
    cp -r "$source_dir/platform/toolkit" "$source_dir/platform/system" "$work/copy/platform/"
}

fresh_copy
bash "$check" "$lupdate" "$lrelease" "$work/copy" >/dev/null 2>&1 || fail "the check fails on the sources as they are"

fresh_copy
echo 'const char* const Added = QT_TRANSLATE_NOOP("qvd", "a message added without a translation");' \
    >>"$work/copy/cli/Commands.cpp"
! bash "$check" "$lupdate" "$lrelease" "$work/copy" >/dev/null 2>&1 || fail "a message without a translation passes"

fresh_copy
translation="$(ls "$work"/copy/translations/qvd_*.ts | head -1)"
sed -i '0,/<translation>/s//<translation type="unfinished">/' "$translation"
! bash "$check" "$lupdate" "$lrelease" "$work/copy" >/dev/null 2>&1 || fail "an unfinished translation passes"

echo "PASS"
