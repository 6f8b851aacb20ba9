#!/usr/bin/env bash
# Installs what is missing, builds, and measures the editor's operations against their floors (not a test: it
# prints figures and goals, and exits non-zero only when it cannot measure).
#   bash tools/run-benchmark.sh [--quick] [--folder DIR] [--update-docs]
#       [--only open,knight,city,save,tables,bulk,paste,withtable,undo,history,growth,startup,memory]
# --update-docs (with a full run) also writes the table of figures into docs/benchmark.md, in the place kept for the
# number of cores it ran on (taskset -c 0,1 bash tools/run-benchmark.sh --update-docs: 2 cores).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

arguments=()
for argument in "$@"; do
    if [ "$argument" = "--update-docs" ]; then
        arguments+=(--document "$project_root/docs/benchmark.md")
    else
        arguments+=("$argument")
    fi
done

install_missing_packages "${required_packages[@]}"
build_project "$project_root/build"

# Headless unless a platform is chosen; the figures name the one used.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$project_root/build/tools/benchmark/qvd_benchmark" "${arguments[@]}"
