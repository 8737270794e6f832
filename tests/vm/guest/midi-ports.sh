# Runs inside the VM (busybox sh): the program's production MIDI ports against the echo
# device over the kernel's ALSA sequencer. Exit code 0 when every check passed.
set -- "Q7-Mira MIDI 1" "Q7-Mira MIDI 2" "Q7-Mira MIDI 3" "Q7-Mira MIDI 4"
failed=""

step() {
    echo "--- $*"
}
check() {
    if ! "$@"; then
        failed="$failed
  $*"
    fi
}

step "the MIDI service before any device"
check ordel-vm-probe list

step "the echo device starts"
ordel-vm-echo-device >/tmp/device.log 2>&1 &
device=$!
check ordel-vm-probe wait --timeout-ms 10000 "$@"
cat /tmp/device.log
check ordel-vm-probe list
echo "sequencer clients as the kernel sees them:"
cat /proc/asound/seq/clients

step "round trips on every port pair"
check ordel-vm-probe exchange --rounds 5 --sizes 8,64,350,1024,4096 "$@"

step "ports of the probe's own"
check ordel-vm-probe own-ports

step "the device is stopped"
kill "$device"
wait "$device"
check ordel-vm-probe wait --gone --timeout-ms 5000 "$@"

step "the device is killed and restarted while its ports are held open"
check ordel-vm-probe restart --device ordel-vm-echo-device --timeout-ms 10000 "$@"

if [ -n "$failed" ]; then
    echo "failed:$failed"
    exit 1
fi
echo "all checks passed"
