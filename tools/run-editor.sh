#!/usr/bin/env bash
# Starts the editor in a save folder: the one given, or a demo folder of generated slots.
#   bash tools/run-editor.sh [SAVE_FOLDER]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}"
# Only the editor and the sample-save tool for the demo folder, not the tests and the benchmark.
build_targets "$project_root/build" QVD_Editor make_sample_save

folder="${1:-}"
if [ -z "$folder" ]; then
    folder="$project_root/build/demo"
    if [ ! -d "$folder" ]; then
        "$project_root/build/tools/make_sample_save" --demo "$folder"
        echo "Demo save folder: $folder"
    fi
fi
[ -d "$folder" ] || { echo "No such folder: $folder" >&2; exit 1; }

# The editor finds its slots in its working directory.
cd "$folder"
exec "$project_root/build/QVD_Editor"
