#!/usr/bin/env bash
# The Debian package on a machine that has never seen the project: a fresh Debian 12 root (debootstrap, minbase)
# gets the package with apt, which resolves its dependencies; the installed editor is started there (offscreen) on a
# folder of generated slots and on one of the slots, and must list and open them, and the installed qvd must show a
# slot; the package is then purged, and nothing of it may stay. Needs root (debootstrap, chroot) and the Debian
# mirror this machine's apt uses.
#   bash tools/check-package-in-debian.sh [PACKAGE.deb]
# Without a package it builds one (tools/make-package.sh). Downloads are kept in build/debootstrap-cache/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ "$(id -u)" -ne 0 ]; then
    exec sudo bash "${BASH_SOURCE[0]}" "$@"
fi

install_missing_packages "${required_packages[@]}" "${package_packages[@]}" "${package_check_packages[@]}"
build_project "$project_root/build" >/dev/null
package="${1:-}"
if [ -z "$package" ]; then
    package="$(bash "$project_root/tools/make-package.sh" | tail -n 1)"
fi
package="$(realpath "$package")"
suite=bookworm

step() { echo "== $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The Debian archive this machine installs from: the source of its own "Debian, main" packages, as apt reports it.
mirror="$(apt-cache policy | awk '
    / [0-9]+ (https?|ftp):\/\// { url = $2 }
    /release / && /o=Debian,/ && /l=Debian,/ && /c=main/ { print url; exit }')"
[ -n "$mirror" ] || fail "no Debian mirror among this machine's apt sources"

root="$(mktemp -d /var/tmp/qvd-debian.XXXXXX)"
# A system's root is open to all: apt's download user must reach its lists.
chmod 755 "$root"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "a fresh Debian 12 root (debootstrap --variant=minbase $suite, from $mirror)"
cache="$project_root/build/debootstrap-cache"
mkdir -p "$cache"
debootstrap --variant=minbase --cache-dir="$cache" "$suite" "$root" "$mirror" >"$root.log" 2>&1 \
    || { tail -n 20 "$root.log" >&2; rm -f "$root.log"; fail "debootstrap failed"; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
echo "   $(in_root dpkg-query -W -f='.\n' | wc -l) packages"

step "apt-get install ./$(basename "$package")"
cp "$package" "$root/tmp/"
in_root apt-get -qq update
before="$(in_root dpkg-query -W -f='${Package}\n' | sort)"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    ./$(basename "$package")" >"$root/tmp/install.log" 2>&1 \
    || { tail -n 30 "$root/tmp/install.log" >&2; fail "apt-get could not install the package"; }
added="$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))"
echo "   installed: $(in_root dpkg-query -W -f='${Package} ${Version}' qvd-editor), with $(echo "$added" | wc -l) packages apt added"
[ -d "$root/usr/share/fonts/truetype/nanum" ] || fail "the Korean font came not with the package"
echo "   $(echo "$added" | grep -E '^(fonts-nanum|libqt6widgets6|libqt6gui6|libqt6core6)$' | tr '\n' ' ')among them"

step "the installed editor on a folder of generated slots (offscreen)"
mkdir -p "$root/tmp/saves"
mkdir -m 700 "$root/tmp/runtime"
for slot in 02 07 15; do
    "$project_root/build/tools/make_sample_save" --seed "$slot" "$root/tmp/saves/Olvek$slot.qvd"
done
cp "$root/tmp/saves/Olvek07.qvd" "$root/tmp/Olvek07.before"
cp "$project_root/build/tests/packaging/libqvd_start_probe.so" "$root/tmp/"
run_editor() {
    in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime LD_PRELOAD=/tmp/libqvd_start_probe.so \
        timeout 60 QVD_Editor "$@" 2>"$root/tmp/editor.log" || { cat "$root/tmp/editor.log" >&2; fail "QVD_Editor $* failed"; }
}
echo "   QVD_Editor --version: $(in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime QVD_Editor --version)"
listed="$(run_editor /tmp/saves)"
echo "$listed" | sed 's/^/   QVD_Editor \/tmp\/saves: /'
echo "$listed" | grep -qx 'slots Olvek02.qvd,Olvek07.qvd,Olvek15.qvd' || fail "the installed editor does not list the slots"
opened="$(run_editor /tmp/saves/Olvek07.qvd)"
echo "$opened" | sed 's/^/   QVD_Editor \/tmp\/saves\/Olvek07.qvd: /'
echo "$opened" | grep -qx 'loaded 1' || fail "the installed editor does not open the slot given"
echo "$opened" | grep -qx 'status Filename: Olvek07.qvd, Size: 292 KBytes' || fail "the slot opened is not Olvek07.qvd"
shown="$(in_root qvd show /tmp/saves/Olvek07.qvd general)" || fail "the installed qvd cannot show the slot"
echo "   qvd --version: $(in_root qvd --version); qvd show /tmp/saves/Olvek07.qvd general: $(echo "$shown" | head -n 1)"
echo "$shown" | grep -qx 'Olvek07.qvd, 300000 bytes' || fail "the installed qvd does not show the slot"
cmp -s "$root/tmp/saves/Olvek07.qvd" "$root/tmp/Olvek07.before" || fail "opening and showing the slot changed it"

step "apt-get purge qvd-editor, then autoremove"
files="$(dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$')"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq qvd-editor >"$root/tmp/purge.log" 2>&1 \
    || { cat "$root/tmp/purge.log" >&2; fail "the package could not be removed"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq >>"$root/tmp/purge.log" 2>&1 \
    || { cat "$root/tmp/purge.log" >&2; fail "its dependencies could not be removed"; }
! in_root dpkg-query -W -f='${Status}\n' qvd-editor 2>/dev/null | grep -q installed || fail "the package is still installed"
for file in $files; do
    [ ! -e "$root$file" ] || fail "$file stayed after the purge"
done
left="$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))"
[ -z "$left" ] || fail "packages stayed after autoremove: $left"
audit="$(in_root dpkg --audit)"
[ -z "$audit" ] || fail "dpkg reports broken packages: $audit"
echo "   none of its $(echo "$files" | wc -l) files stayed; the packages apt added are gone; dpkg --audit is clean"
echo "PASS"
