#!/usr/bin/env bash
# Runs every test of a configured build folder: unit and integration tests without a
# display (they must not need one), the GUI tests under Xvfb, the Debian package's tests
# (built, checked, and its program started under Xvfb), then the VM test.
# ORDEL_SKIP_PACKAGE_TESTS=1 skips the package's tests (the sanitizer run sets it).
# Usage: scripts/run-tests.sh <build-folder>
set -uo pipefail

build_dir=${1:-build}
jobs=${ORDEL_TEST_JOBS:-2}
status=0

run_ctest() {
    local title=$1
    shift
    echo "=== $title"
    local log
    log=$(mktemp)
    "$@" 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]}
    grep -E "tests passed|No tests were found" "$log" | tail -n 1 | sed "s/^/[$title] /" >> "$build_dir/test-summary.txt"
    rm -f "$log"
    [ "$rc" -eq 0 ] || status=1
}

: > "$build_dir/test-summary.txt"
cd "$build_dir" || exit 1
build_dir=.

run_ctest "unit+integration" env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j "$jobs" -L "unit|integration"
run_ctest "gui" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j 1 -L gui
if [ "${ORDEL_SKIP_PACKAGE_TESTS:-0}" != 1 ]; then
    run_ctest "package" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j 1 -L package
fi
run_ctest "vm" ctest --output-on-failure -j 1 -L vm

echo "=== summary"
cat test-summary.txt
exit $status
