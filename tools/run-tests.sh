#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Exits non-zero on any failure.
#   bash tools/run-tests.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${test_packages[@]}"
build_project "$project_root/build"

export QT_QPA_PLATFORM=offscreen
cd "$project_root/build"
ctest --output-on-failure -j "$(build_jobs)"
