#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the Linux build (and the quick loop over it), again
# under the sanitizers, the fuzzers, then the Windows build under Wine. Exits non-zero on any failure.
#   bash tools/run-tests.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages "${required_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
# Warnings are errors here, as in CI; a plain build (tools/setup.sh) only shows them.
build_project "$project_root/build" -DQVD_WERROR=ON

export QT_QPA_PLATFORM=offscreen
cd "$project_root/build"
ctest --output-on-failure -j "$(build_jobs)"
# The quick loop once, over the same build/ (it builds nothing more), so that the documented loop cannot break unseen.
bash "$project_root/tools/quick-tests.sh"

# --- Sanitizers and fuzzing ---------------------------------------------------------------------------------------
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, where any report fails
# the test), then each libFuzzer target for a short fixed time (build-fuzz/).
build_project "$project_root/build-asan" -DQVD_WERROR=ON -DQVD_SANITIZE=ON
(cd "$project_root/build-asan" && ctest --output-on-failure -j "$(build_jobs)")
bash "$project_root/tools/run-fuzzers.sh" 20

# --- Windows ------------------------------------------------------------------------------------------------------
# The Windows build, cross-built here (its Qt once, into ~/.cache/qvd-editor), and its tests under Wine.
bash "$project_root/tools/run-windows-tests.sh"
