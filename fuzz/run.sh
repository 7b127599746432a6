#!/usr/bin/env bash
# Runs one fuzz target of the `fuzz` preset's build for a given number of seconds:
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]   (TARGET: a folder of fuzz/corpus)
# New inputs go to build-fuzz/corpus/<target> (kept from run to run), the seeds are read from
# fuzz/corpus/<target>, and a failing input is written to build-fuzz/artifacts/. Exits
# non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
usage() {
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

"$build/fuzz/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 -timeout=20 \
    -dict=fuzz/calculator.dict -artifact_prefix="$build/artifacts/$target-" \
    -print_final_stats=1 "$@" \
    "$build/corpus/$target" "fuzz/corpus/$target"
