#!/usr/bin/env bash
# Builds the Debian package of the editor: installs what is missing, builds build/, then cpack makes
# build/package/qvd-editor_VERSION_ARCH.deb. Install it with: sudo apt install ./build/package/qvd-editor_*.deb
#   bash tools/make-package.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${package_packages[@]}"
build_project "$project_root/build"
rm -rf "$project_root/build/package"
(cd "$project_root/build" && cpack -G DEB -B "$project_root/build/package" >/dev/null)
ls "$project_root"/build/package/*.deb
