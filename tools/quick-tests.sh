#!/usr/bin/env bash
# The quick loop while developing: builds into build/ only what the tests labelled `quick` need (the unit and window
# tests, which take seconds), and runs them headless. Arguments go on to ctest: -R NAME for some of them, -L save
# for one folder's among them. The whole test command stays bash tools/run-tests.sh.
#   bash tools/quick-tests.sh [CTEST_ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${test_packages[@]}"
build_dir="$project_root/build"
cmake -S "$project_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# A quick test's program is the target of its name; building it builds the helper programs it starts too. The
# quick tests that are scripts (the documents' and the translations' checks) have no target of their name: they are
# left out of the build, by the build's own list of its targets (Make's or Ninja's).
mapfile -t quick_tests < <(cd "$build_dir" && ctest -N -L quick | sed -n 's/^ *Test *#[0-9]*: \([^ ]*\).*/\1/p')
[ ${#quick_tests[@]} -gt 0 ] || { echo "no test is labelled quick" >&2; exit 1; }
mapfile -t quick_targets < <(cmake --build "$build_dir" --target help \
    | sed -n -e 's/^\.\.\. \([^ ]*\).*/\1/p' -e 's/^\([^ :]*\): phony$/\1/p' \
    | grep -Fxf <(printf '%s\n' "${quick_tests[@]}"))
[ ${#quick_targets[@]} -gt 0 ] || { echo "no quick test has a program to build" >&2; exit 1; }
build_targets "$build_dir" "${quick_targets[@]}"

cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest -L quick --output-on-failure -j "$(build_jobs)" "$@"
