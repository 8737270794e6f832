# Runs inside the VM (busybox sh): the program's device link (Host, sync timer, slot
# transfer) on the production MIDI ports against q7mira-devsim, a separate process on the
# kernel's ALSA sequencer. Exit code 0 when every check passed.
echo "--- q7mira-devsim refuses bad options and says so"
q7mira-devsim --refuse-data 9 >/tmp/bad-option.log 2>&1
status=$?
cat /tmp/bad-option.log
if [ "$status" -ne 2 ]; then
    echo "FAIL q7mira-devsim --refuse-data 9 exited with $status, expected 2"
    exit 1
fi

# Waits until the file exists, for at most $2 seconds; false when it never came.
wait_for_file() {
    tenths=0
    while [ ! -e "$1" ]; do
        tenths=$((tenths + 1))
        if [ "$tenths" -gt $(($2 * 10)) ]; then
            return 1
        fi
        sleep 0.1
    done
}

echo "--- q7mira-devsim stops by itself after --seconds, and on SIGTERM, with its record written on the way out"
# The record written at start-up says "bootloader no" as well: it is removed once the unit is
# ready (its signal handlers are in place by then), so the record found afterwards is the one
# written on the way out. The way out also removes the ready file.
for ending in seconds term; do
    rm -f "/tmp/$ending.txt" "/tmp/$ending.ready"
    if [ "$ending" = seconds ]; then
        q7mira-devsim --seconds 10 --record "/tmp/$ending.txt" --ready-file "/tmp/$ending.ready" &
    else
        q7mira-devsim --record "/tmp/$ending.txt" --ready-file "/tmp/$ending.ready" &
    fi
    devsim=$!
    if ! wait_for_file "/tmp/$ending.ready" 60; then
        echo "FAIL q7mira-devsim ($ending) did not get ready within 60 s"
        kill -KILL "$devsim"
        exit 1
    fi
    rm -f "/tmp/$ending.txt"
    if [ "$ending" = term ]; then
        kill -TERM "$devsim"
    fi
    wait "$devsim"
    status=$?
    if [ "$status" -ne 0 ] || ! grep -q '^bootloader no$' "/tmp/$ending.txt" || [ -e "/tmp/$ending.ready" ]; then
        echo "FAIL q7mira-devsim ($ending) ended with $status; its record on the way out:"
        cat "/tmp/$ending.txt"
        exit 1
    fi
done
echo "PASS"

ordel-vm-link-test --devsim /opt/ordel/bin/q7mira-devsim --work /tmp/link-test --timeout-ms 15000
status=$?
if [ "$status" -ne 0 ]; then
    echo "--- the last record file"
    ls -t /tmp/link-test/record-*.txt 2>/dev/null | head -n 1 | xargs -r grep -v '^image \|^text '
    exit "$status"
fi
echo "all checks passed"
