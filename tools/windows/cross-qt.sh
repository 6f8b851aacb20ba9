# The Qt the Windows build links against: Debian's own qtbase source, of the same version as the build machine's Qt
# (whose moc, uic and rcc serve as the cross build's tools), cross-built once for 64-bit Windows with MinGW-w64.
# Sourced by tools/build-windows.sh after tools/setup.sh; `ensure_cross_qt` sets cross_qt_prefix.
#
# The built Qt is kept outside the project, in ${QVD_CACHE_DIR:-~/.cache/qvd-editor}, in a folder named by the Qt
# version and a digest of everything that shapes it (configure options, toolchain file, compiler), so that a later
# run, from any clone, finds it at once; a change to any of those builds a new one beside it.

cross_qt_cache="${QVD_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/qvd-editor}"
cross_qt_toolchain="$project_root/tools/windows/mingw64-toolchain.cmake"
host_qt_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

# Only what the editor and its tests use: Core, Gui, Widgets and Test, with the windows and offscreen platform
# plugins. Everything the build takes from a library comes bundled with the source (no system libraries of the
# build machine can be used for Windows).
cross_qt_configure_options=(
    -release -opensource -confirm-license
    -xplatform win32-g++
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu
    -qt-zlib -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -qt-pcre -qt-doubleconversion
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport -no-feature-concurrent
    # Debian's source leaves out the tablet header the windows plugin includes for tablet events.
    -no-feature-tabletevent
    # Direct2D 1.1 needs headers MinGW lacks; the plain direct2d feature must stay, or the windows plugin fails to
    # link.
    -no-feature-direct2d1_1
)

# Adds a deb-src entry for the machine's own Debian suite, made from its existing entries, when apt has none.
ensure_debian_sources() {
    if apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        return 0
    fi
    local suite
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    [ -n "$suite" ] || { echo "cannot tell this machine's Debian suite from /etc/os-release" >&2; return 1; }
    local entries
    entries="$(deb_src_entries "$suite")"
    [ -n "$entries" ] || { echo "no apt source of suite $suite to derive a deb-src entry from" >&2; return 1; }
    echo "Adding the source packages of $suite to apt"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    printf '%s\n' "$entries" | "${sudo[@]}" tee /etc/apt/sources.list.d/qvd-editor-deb-src.sources >/dev/null
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# The deb-src stanzas (deb822) for the release SUITE (its updates and security suites included): one for each
# enabled binary entry of those suites, in either source format.
deb_src_entries() {
    local suite="$1" file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        # One-line entries: deb [options] URI SUITE COMPONENT...
        awk -v suite="$suite" '
            $1 == "deb" {
                i = 2
                signed = ""
                if ($i ~ /^\[/) {
                    for (; ; i++) {
                        option = $i
                        gsub(/[\[\]]/, "", option)
                        if (option ~ /^signed-by=/) signed = substr(option, 11)
                        if ($i ~ /\]$/) break
                    }
                    i++
                }
                if ($(i + 1) != suite && index($(i + 1), suite "-") != 1) next
                components = ""
                for (j = i + 2; j <= NF; j++) components = components " " $j
                printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", $i, $(i + 1), components
                if (signed != "") printf "Signed-By: %s\n", signed
                printf "\n"
            }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        [ "$file" = /etc/apt/sources.list.d/qvd-editor-deb-src.sources ] && continue
        # deb822 stanzas, separated by blank lines; only the fields a source entry needs are kept.
        awk -v suite="$suite" '
            function flush(   n, i, names, own) {
                n = split(suites, names, /[ \t]+/)
                own = ""
                for (i = 1; i <= n; i++)
                    if (names[i] == suite || index(names[i], suite "-") == 1) own = own (own == "" ? "" : " ") names[i]
                if (types ~ /(^| )deb( |$)/ && own != "" && enabled != "no" && uris != "") {
                    printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, own, components
                    if (signed != "") printf "Signed-By: %s\n", signed
                    printf "\n"
                }
                types = uris = suites = components = signed = enabled = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            # A continuation line (a key written inline) adds nothing a source entry needs.
            /^[ \t]/ { next }
            {
                field = tolower($1); sub(/:$/, "", field)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") components = value
                else if (field == "signed-by") signed = value
                else if (field == "enabled") enabled = tolower(value)
            }
            END { flush() }' "$file"
    done
}

# The folder the cross-built Qt lives in: the Qt version and a digest of what shapes the build.
cross_qt_folder() {
    local version digest
    version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
    digest="$({
        printf '%s\n' "$version" "${cross_qt_configure_options[@]}"
        cat "$cross_qt_toolchain"
        x86_64-w64-mingw32-g++-posix --version | head -n1
    } | sha256sum | cut -c1-12)"
    echo "$cross_qt_cache/qt-${version%%+*}-win64-$digest"
}

# Builds the cross Qt unless the cache holds it; sets cross_qt_prefix.
ensure_cross_qt() {
    cross_qt_prefix="$(cross_qt_folder)"
    if [ -f "$cross_qt_prefix/.complete" ]; then
        echo "Cross-built Qt: $cross_qt_prefix"
        return 0
    fi
    ensure_debian_sources
    local version work
    version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
    work="$cross_qt_prefix.work"
    rm -rf "$cross_qt_prefix" "$work"
    mkdir -p "$work"
    echo "Building Qt $version for Windows into $cross_qt_prefix (once; this takes a while)"
    (cd "$work" && apt-get source -qq "qt6-base=$version" >source.log 2>&1) \
        || { cat "$work/source.log" >&2; return 1; }
    local source
    source="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
    mkdir -p "$work/build"
    (
        cd "$work/build"
        "$source/configure" -prefix "$cross_qt_prefix" -qt-host-path /usr "${cross_qt_configure_options[@]}" \
            -- -DCMAKE_TOOLCHAIN_FILE="$cross_qt_toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake_dir" \
            >configure.log 2>&1 || { tail -n 60 configure.log >&2; exit 1; }
        cmake --build . --parallel "$(build_jobs)" >build.log 2>&1 || { tail -n 60 build.log >&2; exit 1; }
        cmake --install . --strip >install.log 2>&1 || { tail -n 60 install.log >&2; exit 1; }
    )
    touch "$cross_qt_prefix/.complete"
    rm -rf "$work"
    echo "Cross-built Qt: $cross_qt_prefix"
}
