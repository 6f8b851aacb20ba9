#!/usr/bin/env bash
# The Windows build of the editor, cross-compiled here: installs what is missing, cross-builds Qt for Windows once
# (kept in ~/.cache/qvd-editor), builds the editor and its tests into build-windows/, and packs the zip and the
# installer there.
#   bash tools/build-windows.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$project_root/tools/windows/windows-build.sh"

build_windows
package_windows
