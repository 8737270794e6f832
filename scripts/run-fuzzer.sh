#!/usr/bin/env bash
# Runs the mapping-file fuzzer for a bounded time, seeded with real mapping files that the
# fuzzer program writes itself. Exits non-zero when the fuzzer found a crash, a hang, a
# sanitizer report or a broken invariant; the input that did it is kept in the artefacts
# folder.
# Usage: scripts/run-fuzzer.sh <build-folder> [seconds]
set -euo pipefail

build_dir=${1:-build-fuzz}
seconds=${2:-600}
fuzzer="$build_dir/fuzz/ordel_fuzz_mapping_file"
work="$build_dir/fuzz-run"
seeds="$work/seeds"
corpus="$work/corpus"
artefacts="$work/artefacts"

if [ ! -x "$fuzzer" ]; then
    echo "no fuzzer at $fuzzer: build the target ordel_fuzz_mapping_file with -DORDEL_FUZZ=ON" >&2
    exit 2
fi

rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artefacts"
ORDEL_FUZZ_WRITE_SEEDS="$seeds" "$fuzzer"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=0
echo "fuzzing for $seconds s; log in $work/fuzz.log"
set +e
"$fuzzer" "$corpus" "$seeds" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=4096 \
    -max_len=262144 \
    -print_final_stats=1 \
    -artifact_prefix="$artefacts/" \
    >"$work/fuzz.log" 2>&1
status=$?
set -e

grep -E "INITED|DONE|Done [0-9]+ runs|ERROR|SUMMARY|invariant|stat::" "$work/fuzz.log" || true
echo "fuzzer exit status $status; inputs kept in $corpus; full log $work/fuzz.log"
if [ "$status" -ne 0 ] || ls "$artefacts"/* >/dev/null 2>&1; then
    echo "the fuzzer found a problem: see $artefacts" >&2
    exit 1
fi
