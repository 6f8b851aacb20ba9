#!/usr/bin/env bash
# Installs what is missing, builds, and measures the editor's operations against their floors (not a test: it
# prints figures and goals, and exits non-zero only when it cannot measure).
#   bash tools/run-benchmark.sh [--quick] [--folder DIR] [--only open,knight,city,save,growth,startup,memory]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}"
build_project "$project_root/build"

# Headless unless a platform is chosen; the figures name the one used.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$project_root/build/tools/benchmark/qvd_benchmark" "$@"
