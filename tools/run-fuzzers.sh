#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one for SECONDS (default 20) on a seed
# corpus written afresh by the sample-save generator and on every input a fuzzer ever crashed on
# (tests/fuzz/regressions/TARGET/). Exits non-zero when a target finds a crash, a sanitizer report or a failed check;
# the input that did it is copied into tests/fuzz/regressions/TARGET/, to be committed with the mend, so that ctest
# replays it from then on.
#   bash tools/run-fuzzers.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

seconds="${1:-20}"
install_missing_packages "${fuzz_packages[@]}"
fuzz_build="$project_root/build-fuzz"
build_project "$fuzz_build" -DQVD_WERROR=ON -DQVD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14

corpus="$fuzz_build/corpus"
findings="$fuzz_build/findings"
rm -rf "$corpus" "$findings"
mkdir -p "$findings"
"$fuzz_build/tests/fuzz/write_fuzz_seeds" "$corpus"

# Each target's own options: the save loader mutates whole files, not the short inputs libFuzzer starts with. The
# import's inputs may grow to 64 KiB, past every limit of its own (64 levels of nesting, 256 cells a row, 100 refusals
# listed) and up to a file nested 30,000 levels deep; libFuzzer lets them grow there gradually.
declare -A target_options=(
    [fuzz_load]="-len_control=0"
    [fuzz_strtoint]=""
    [fuzz_codepage949]=""
    [fuzz_import]="-max_len=65536"
    [fuzz_rules]="-max_len=4096"
)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
total_runs=0
for target in fuzz_load fuzz_strtoint fuzz_codepage949 fuzz_import fuzz_rules; do
    log="$fuzz_build/$target.log"
    regressions="$project_root/tests/fuzz/regressions/$target"
    mkdir -p "$regressions"
    # New inputs go to the first folder, the corpus; the regressions are only read.
    # shellcheck disable=SC2086
    if ! "$fuzz_build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" ${target_options[$target]} "$corpus/$target" "$regressions" \
        >"$log" 2>&1; then
        tail -n 60 "$log"
        for finding in "$findings/$target-"*; do
            [ -e "$finding" ] && cp "$finding" "$regressions/${finding##*/$target-}"
        done
        echo "$target: FAILED (log: $log; the input is kept in tests/fuzz/regressions/$target/: commit it" \
            "with the mend)" >&2
        exit 1
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    total_runs=$((total_runs + runs))
    echo "$target: $runs runs in ${seconds}s, no findings"
done
echo "fuzzing: $total_runs runs, no findings"
