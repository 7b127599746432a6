#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# Runs one fuzz target of the `fuzz` preset's build for a given number of seconds:
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]   (TARGET: a folder of fuzz/corpus)
# New inputs go to build-fuzz/corpus/<target> (kept from run to run), the seeds are read from
# fuzz/corpus/<target>, and a failing input is written to build-fuzz/artifacts/. Exits
# non-zero on a finding.
# A time-out (libFuzzer's -timeout, 25 s, or the forked child's own limit, signal 14) on a
# machine too loaded to run the input in time is no finding: the input is replayed alone, and
# when it then runs without a time-out, the run goes on for the seconds left (twice at most).
# An input that times out on its replay too is a hang, and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
usage() {
    echo "Runs one fuzz target (libFuzzer) from its seeds for SECONDS, and fails on a finding."
    echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options...]"
    echo "targets: $(cd fuzz/corpus && echo *)"
    echo "for example: fuzz/run.sh fuzz_calculator 600"
}
case ${1-} in
    -h | --help) usage; exit 0 ;;
esac
if (($# < 2)); then
    usage >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
if [[ ! -x $build/fuzz/$target ]]; then
    if [[ -d fuzz/corpus/$target ]]; then
        echo "$build/fuzz/$target is missing: build the fuzz targets first:" >&2
        echo "    cmake --preset fuzz && cmake --build --preset fuzz" >&2
    else
        echo "no fuzz target $target" >&2
        usage >&2
    fi
    exit 2
fi
mkdir -p "$build/corpus/$target" "$build/artifacts"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
end=$((SECONDS + seconds))
retries=2
while :; do
    status=0
    "$build/fuzz/$target" \
        -max_total_time="$((end - SECONDS > 1 ? end - SECONDS : 1))" -rss_limit_mb=2048 \
        -max_len=4096 -timeout=25 -dict=fuzz/calculator.dict \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$@" \
        "$build/corpus/$target" "fuzz/corpus/$target" 2>&1 | tee "$log" || status=$?
    ((status)) || exit 0
    # A time-out: libFuzzer's own, or the child's alarm (the targets that fork report the
    # child's end by signal 14, SIGALRM).
    grep -qE '^==[0-9]+== ERROR: libFuzzer: timeout|ended by signal 14$' "$log" || exit "$status"
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    ((retries > 0)) && [[ -f $artifact ]] || exit "$status"
    retries=$((retries - 1))
    echo "-- fuzz/run.sh: a time-out; replaying $artifact alone"
    replay_start=$(date +%s%N)
    "$build/fuzz/$target" -timeout=25 "$artifact" || {
        echo "-- fuzz/run.sh: $artifact times out again: a hang"
        exit "$status"
    }
    echo "-- fuzz/run.sh: it runs in $((($(date +%s%N) - replay_start) / 1000000)) ms alone:" \
        "the machine's load, not a hang; the run goes on for the $((end - SECONDS)) s left"
    rm -f "$artifact"
    ((end - SECONDS > 0)) || exit 0
done
