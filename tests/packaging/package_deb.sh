#!/usr/bin/env bash
# The Debian package of the build (cpack -G DEB): what it installs, its dependencies (those dpkg-shlibdeps finds in
# the program, and the Korean font), and lintian, which must report neither an error nor a warning.
#   package_deb.sh BUILD_DIR
set -euo pipefail

build="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash tools/run-tests.sh installs it)"
done

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
packages=("$work"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made not exactly one .deb"
package="${packages[0]}"
echo "package: $(basename "$package")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = qvd-editor ] || fail "the package is not named qvd-editor"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "the package is not for this architecture"
depends="$(field Depends)"
echo "Depends: $depends"
for dependency in fonts-nanum libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 libcsv3 libutf8proc2; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "the package does not depend on $dependency"
done

dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
for file in /usr/bin/QVD_Editor /usr/bin/qvd /usr/share/man/man1/qvd.1.gz \
    /usr/share/applications/qvd-editor.desktop \
    /usr/share/icons/hicolor/scalable/apps/qvd-editor.svg \
    /usr/share/mime/packages/qvd-editor.xml \
    /usr/share/man/man1/QVD_Editor.1.gz \
    /usr/share/qvd-editor/translations/qvd_ko.qm \
    /usr/share/doc/qvd-editor/copyright \
    /usr/share/doc/qvd-editor/changelog.gz; do
    grep -qx "$file" "$work/contents" || fail "the package does not hold $file"
done
grep -qx '/usr/share/metainfo/.*\.metainfo\.xml' "$work/contents" || fail "the package holds no AppStream data"
# Nothing but the programs, their data and their documentation: no headers, libraries or build leftovers.
unexpected=$(grep -v -e '/$' -e '^/usr/bin/' -e '^/usr/share/' "$work/contents" || true)
[ -z "$unexpected" ] || fail "the package holds files beyond /usr/bin and /usr/share: $unexpected"
# Every program has its manual page, in English and in Korean.
for program in $(grep '^/usr/bin/.' "$work/contents"); do
    grep -qx "/usr/share/man/man1/$(basename "$program").1.gz" "$work/contents" \
        || fail "no manual page for $program"
    grep -qx "/usr/share/man/ko/man1/$(basename "$program").1.gz" "$work/contents" \
        || fail "no Korean manual page for $program"
done

# lintian warns when it runs as root; the package is checked all the same.
lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
}
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "PASS"
