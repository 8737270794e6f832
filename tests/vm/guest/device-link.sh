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

echo "--- q7mira-devsim stops by itself after --seconds, and on SIGTERM, with its record written"
q7mira-devsim --seconds 1 --record /tmp/seconds.txt
status=$?
if [ "$status" -ne 0 ] || ! grep -q '^bootloader no$' /tmp/seconds.txt; then
    echo "FAIL q7mira-devsim --seconds 1 exited with $status"
    exit 1
fi
q7mira-devsim --record /tmp/term.txt --ready-file /tmp/term.ready &
devsim=$!
# SIGTERM asks a devsim that is up to stop; one still starting (a slow VM) would just die.
waited=0
while [ ! -e /tmp/term.ready ] && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
kill -TERM "$devsim"
wait "$devsim"
status=$?
if [ "$status" -ne 0 ] || ! grep -q '^bootloader no$' /tmp/term.txt; then
    echo "FAIL q7mira-devsim ended with $status on SIGTERM"
    exit 1
fi
echo "PASS"

ordel-vm-link-test --devsim /opt/ordel/bin/q7mira-devsim --work /tmp/link-test --timeout-ms 15000
status=$?
if [ "$status" -ne 0 ]; then
    echo "--- the last record file"
    ls -t /tmp/link-test/record-*.txt 2>/dev/null | head -n 1 | xargs -r grep -v '^image \|^text '
    exit "$status"
fi
echo "all checks passed"
