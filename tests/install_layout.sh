#!/usr/bin/env bash
# cmake --install puts the program, its menu entry and its icon where a desktop finds them, and the menu entry is
# valid and starts the installed program.
#   install_layout.sh BUILD_DIR
set -euo pipefail

build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/QVD_Editor" ] || fail "no program bin/QVD_Editor"
entry="$prefix/share/applications/qvd-editor.desktop"
[ -f "$entry" ] || fail "no menu entry share/applications/qvd-editor.desktop"
[ -s "$prefix/share/icons/hicolor/scalable/apps/qvd-editor.svg" ] || fail "no icon qvd-editor.svg"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (bash tools/run-tests.sh installs it)"
desktop-file-validate "$entry" || fail "the menu entry is not valid"
grep -qx 'Exec=QVD_Editor' "$entry" || fail "the menu entry does not start QVD_Editor"
grep -qx 'Icon=qvd-editor' "$entry" || fail "the menu entry does not name the installed icon"
echo "PASS"
