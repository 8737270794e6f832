# Runs inside the VM (busybox sh): q7mira-ordel --send and --list-ports, the real program run
# as a user runs it, against q7mira-devsim on the kernel's ALSA sequencer. Exit code 0 when
# every check passed.
program="/opt/ordel/bin/Q7-Mira Ordel"
if [ ! -x "$program" ]; then
    echo "FAIL the program is not at $program"
    exit 1
fi
ordel-vm-send-test --program "$program" --devsim /opt/ordel/bin/q7mira-devsim --work /tmp/send-test --timeout-ms 45000
status=$?
if [ "$status" -ne 0 ]; then
    echo "--- the last record file"
    ls -t /tmp/send-test/record-*.txt 2>/dev/null | head -n 1 | xargs -r grep -v '^image \|^text '
    exit "$status"
fi
echo "all checks passed"
