# The command line's libraries for the Windows build, the same versions as the build machine's: libcsv and utf8proc
# cross-built from Debian's own source (each a single C file, built as a static library, so that qvd.exe needs no DLL
# of theirs), and the header-only CLI11 and nlohmann-json as Debian installs them (headers and CMake package files,
# which find their headers relative to themselves). Sourced by tools/windows/windows-build.sh after
# tools/windows/cross-qt.sh; `ensure_cross_libraries` sets cross_libraries_prefix.
#
# Kept beside the cross-built Qt, in a folder named by the libraries' versions and a digest of what shapes them, so
# that a later run finds them at once.

# The Debian source package of each library built here, and its binary package on the build machine (whose version
# is the one built).
cross_library_sources=(libcsv:libcsv-dev utf8proc:libutf8proc-dev)
cross_library_headers=(libcli11-dev nlohmann-json3-dev)
cross_library_cflags=(-O2 -DNDEBUG)

cross_libraries_folder() {
    local entry versions="" digest
    for entry in "${cross_library_sources[@]}" "${cross_library_headers[@]}"; do
        versions+="$(dpkg-query -W -f='${Package}=${Version} ' "${entry#*:}")"
    done
    digest="$({
        echo "$versions" "${cross_library_cflags[@]}"
        declare -f build_cross_libcsv build_cross_utf8proc install_cross_headers
        x86_64-w64-mingw32-gcc-posix --version | head -n1
    } | sha256sum | cut -c1-12)"
    echo "$cross_qt_cache/cli-libraries-win64-$digest"
}

# The source of a Debian package, of the build machine's version, unpacked in the current folder; prints its folder.
fetch_debian_source() {
    local source="$1" binary="$2" version
    version="$(dpkg-query -W -f='${source:Version}' "$binary")"
    apt-get source -qq "$source=$version" >"source-$source.log" 2>&1 || { cat "source-$source.log" >&2; return 1; }
    find . -mindepth 1 -maxdepth 1 -type d -name "$source-*" | head -n1
}

build_cross_libcsv() {
    local source="$1" prefix="$2"
    x86_64-w64-mingw32-gcc-posix "${cross_library_cflags[@]}" -c "$source/libcsv.c" -o libcsv.o
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libcsv.a" libcsv.o
    cp "$source/csv.h" "$prefix/include/"
}

build_cross_utf8proc() {
    local source="$1" prefix="$2" version
    # A static library: its header then declares nothing for a DLL's import.
    x86_64-w64-mingw32-gcc-posix "${cross_library_cflags[@]}" -DUTF8PROC_STATIC -c "$source/utf8proc.c" -o utf8proc.o
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libutf8proc.a" utf8proc.o
    cp "$source/utf8proc.h" "$prefix/include/"
    version="$(dpkg-query -W -f='${Version}' libutf8proc-dev)"
    cat >"$prefix/lib/pkgconfig/libutf8proc.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libutf8proc
Description: UTF8 processing (static, for Windows)
Version: ${version%%-*}
Libs: -L\${libdir} -lutf8proc
Cflags: -I\${includedir} -DUTF8PROC_STATIC
EOF
}

# The header-only libraries' headers and CMake package files, in the same places under the prefix.
install_cross_headers() {
    local prefix="$1" package file
    for package in "${cross_library_headers[@]}"; do
        dpkg-query -L "$package" | while read -r file; do
            case "$file" in
            /usr/include/* | /usr/share/cmake/*)
                [ -f "$file" ] || continue
                mkdir -p "$prefix/$(dirname "${file#/usr/}")"
                cp "$file" "$prefix/${file#/usr/}"
                ;;
            esac
        done
    done
}

# Builds the libraries unless the cache holds them; sets cross_libraries_prefix.
ensure_cross_libraries() {
    cross_libraries_prefix="$(cross_libraries_folder)"
    if [ -f "$cross_libraries_prefix/.complete" ]; then
        return 0
    fi
    ensure_debian_sources
    local work="$cross_libraries_prefix.work"
    rm -rf "$cross_libraries_prefix" "$work"
    mkdir -p "$work" "$cross_libraries_prefix/lib/pkgconfig" "$cross_libraries_prefix/include"
    echo "Building the command line's libraries for Windows into $cross_libraries_prefix (once)"
    (
        cd "$work"
        local csv utf8proc
        csv="$(fetch_debian_source libcsv libcsv-dev)"
        utf8proc="$(fetch_debian_source utf8proc libutf8proc-dev)"
        build_cross_libcsv "$csv" "$cross_libraries_prefix"
        build_cross_utf8proc "$utf8proc" "$cross_libraries_prefix"
        install_cross_headers "$cross_libraries_prefix"
    )
    touch "$cross_libraries_prefix/.complete"
    rm -rf "$work"
}
