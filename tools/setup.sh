#!/usr/bin/env bash
# Installs what the editor needs on a Debian machine (only what is missing), then configures and builds it into
# build/. Sourced by run-editor.sh and run-tests.sh; run it alone to just build.
set -euo pipefail

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The command line's libraries: CLI11 (options and subcommands), nlohmann-json (JSON), libcsv (CSV), utf8proc (how many
# terminal columns a character takes), found through pkg-config.
cli_packages=(libcli11-dev nlohmann-json3-dev libcsv-dev libutf8proc-dev pkgconf)

# Debian packages: compiler and build tools, Qt 6 Widgets with its X11/Wayland platform plugins, Qt's translation tools
# (lrelease builds qvd's catalogues, lupdate checks them), a Korean font, librsvg's rsvg-convert (the program's icon,
# rendered at build time) and the command line's libraries.
required_packages=(
    g++ make cmake
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-l10n-tools
    fonts-nanum
    librsvg2-bin
    "${cli_packages[@]}"
)

# For the tests: a virtual X screen and real X input for the editor; the validators of the installed tree (menu
# entry, file type, AppStream data, manual pages) and man, which finds and shows the installed Korean pages; the
# Debian package's dependencies and lintian; an NTFS file system through FUSE for the test that kills saves (mkntfs
# and ntfs-3g, fusermount3); Wine's Tahoma (fonts-wine, outside the system's font folders) for the test of the
# window's font where Tahoma is installed; LibreOffice Calc without its user interface, the spreadsheet every export
# goes through and comes back from in a test.
test_packages=(
    xvfb xdotool
    desktop-file-utils shared-mime-info appstream groff-base man-db
    dpkg-dev lintian
    ntfs-3g fuse3
    fonts-wine
    libreoffice-calc-nogui
)

# For the Debian package (tools/make-package.sh), and its check in a fresh Debian root
# (tools/check-package-in-debian.sh).
package_packages=(dpkg-dev)
package_check_packages=(debootstrap)

# Callgrind, for the instruction counts of the start (tools/profile-startup.sh).
profile_packages=(valgrind)

# Clang and its libFuzzer runtime, for the fuzzing build (tools/run-fuzzers.sh), which builds the command line's
# import too.
fuzz_packages=(clang-14 libclang-rt-14-dev "${cli_packages[@]}")

# For the Windows build (tools/build-windows.sh): the MinGW-w64 cross compiler (posix threads), what fetches and
# builds Debian's Qt source for Windows once, Wine with its own fonts (Tahoma among them) to run and test the
# programs, NSIS for the installer (perl makes its picture a bitmap), icoutils (icotool packs the programs' .ico;
# wrestool lists the resources of the programs the packages hold, for their test), and the locales' sources, from
# which that test makes a Korean locale of its own for a Korean Windows under Wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix dpkg-dev xz-utils perl ninja-build
    wine wine64 fonts-wine
    nsis icoutils locales
)

install_missing_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    # Another installation running on the machine holds the package lock: wait for it rather than fail.
    local wait_for_lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${wait_for_lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends \
        "${missing[@]}"
}

build_jobs() {
    nproc 2>/dev/null || echo 2
}

build_project() {
    local build_dir="$1"
    shift
    cmake -S "$project_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build_dir" -j "$(build_jobs)"
}

# build_targets BUILD_DIR TARGET...: builds only those targets. The build's report is shown only when it compiled
# or linked something, or failed: an up-to-date build says nothing.
build_targets() {
    local build_dir="$1"
    shift
    cmake -S "$project_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    local report status=0
    report="$(cmake --build "$build_dir" -j "$(build_jobs)" --target "$@" 2>&1)" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "$report" >&2
    elif grep -qE '(Building|Linking) ' <<<"$report"; then
        echo "$report"
    fi
    return "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    install_missing_packages "${required_packages[@]}"
    build_project "$project_root/build"
fi
