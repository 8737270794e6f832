#!/usr/bin/env bash
# Runs the fuzzers one after another, each for a bounded time, seeded with real files that
# each fuzzer program writes itself and given the XML dictionary. An input that takes more
# than 2 s counts as a finding (a hang, or time that grows with the square of the input).
# Exits non-zero when a fuzzer found a crash, a hang, a slow input, a sanitizer report or a
# broken invariant; the input that did it is kept in that fuzzer's artefacts folder.
# Usage: scripts/run-fuzzer.sh <build-folder> [seconds-each] [fuzzer ...]
#        fuzzers: mapping_file state_file catalogue (default: all three)
set -euo pipefail

build_dir=${1:-build-fuzz}
seconds=${2:-600}
shift $(( $# > 2 ? 2 : $# ))
fuzzers=("$@")
[ ${#fuzzers[@]} -eq 0 ] && fuzzers=(mapping_file state_file catalogue)
dictionary="$(cd "$(dirname "$0")/.." && pwd)/fuzz/xml.dict"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=0
failed=0
for name in "${fuzzers[@]}"; do
    fuzzer="$build_dir/fuzz/ordel_fuzz_$name"
    work="$build_dir/fuzz-run/$name"
    seeds="$work/seeds"
    corpus="$work/corpus"
    artefacts="$work/artefacts"
    if [ ! -x "$fuzzer" ]; then
        echo "no fuzzer at $fuzzer: build the target ordel_fuzz_$name with -DORDEL_FUZZ=ON" >&2
        exit 2
    fi

    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$artefacts"
    ORDEL_FUZZ_WRITE_SEEDS="$seeds" "$fuzzer"

    echo "== $name: fuzzing for $seconds s; log in $work/fuzz.log"
    set +e
    # One of the machine's cores, at a lower priority than builds and tests.
    nice -n 10 "$fuzzer" "$corpus" "$seeds" \
        -dict="$dictionary" \
        -max_total_time="$seconds" \
        -timeout=2 \
        -rss_limit_mb=2048 \
        -max_len=262144 \
        -print_final_stats=1 \
        -artifact_prefix="$artefacts/" \
        >"$work/fuzz.log" 2>&1
    status=$?
    set -e

    grep -E "INITED|DONE|Done [0-9]+ runs|ERROR|SUMMARY|invariant|ALARM|timeout|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb" "$work/fuzz.log" || true
    echo "$name: fuzzer exit status $status; inputs kept in $corpus; full log $work/fuzz.log"
    if [ "$status" -ne 0 ] || ls "$artefacts"/* >/dev/null 2>&1; then
        echo "$name: the fuzzer found a problem: see $artefacts" >&2
        failed=1
    fi
done
exit $failed
