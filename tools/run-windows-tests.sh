#!/usr/bin/env bash
# Builds the Windows build (tools/build-windows.sh) and runs its tests under Wine: the whole headless suite, the
# real-input test with Qt's windows platform plugin on a virtual X screen, and the zip and the installer as a player
# gets them. Exits non-zero on any failure.
#   bash tools/run-windows-tests.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$project_root/tools/windows/windows-build.sh"

install_missing_packages "${required_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}"
build_windows
package_windows
trap stop_wine EXIT
start_wine
export QT_QPA_PLATFORM=offscreen
cd "$windows_build"
ctest --output-on-failure -j "$(build_jobs)"
