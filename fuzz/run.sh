#!/usr/bin/env bash
# Runs one fuzz target of the `fuzz` preset's build for a given number of seconds:
#   fuzz/run.sh fuzz_text_reader|fuzz_calculator SECONDS [libFuzzer options...]
# New inputs go to build-fuzz/corpus/<target> (kept from run to run), the seeds are read from
# fuzz/corpus/<target>, and a failing input is written to build-fuzz/artifacts/. Exits
# non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?target name}
seconds=${2:?seconds}
shift 2
build=build-fuzz
mkdir -p "$build/corpus/$target" "$build/artifacts"

"$build/fuzz/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 -timeout=20 \
    -dict=fuzz/calculator.dict -artifact_prefix="$build/artifacts/$target-" \
    -print_final_stats=1 "$@" \
    "$build/corpus/$target" "fuzz/corpus/$target"
