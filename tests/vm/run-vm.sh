#!/usr/bin/env bash
# Boots Debian's kernel under qemu with the ALSA sequencer loaded, runs a test script inside
# and returns that script's exit code. This is how the program's real MIDI code (JUCE over
# the kernel's sequencer) is tested on a machine without sound devices.
#
# Usage:
#   tests/vm/run-vm.sh --script GUEST.sh [--program PATH]... [--file SRC=DEST]...
#                      [--timeout SECONDS] [--memory MB] [--cpus N] [--cache DIR]
#
#   --script   the test to run inside, with the VM's busybox sh; its exit code decides
#   --program  an executable to take along (stripped of debug data); it lands in
#              /opt/ordel/bin, which is on the guest's PATH, with every shared library it
#              needs at the library's own path (resolved with ldd)
#   --file     any other file, copied to DEST inside the VM
#   --timeout  limit for the VM, from boot to power-off (default 240); the test script gets
#              20 s less. Fetching the kernel package the first time comes on top.
#   --cache    where the kernel package and what is taken from it are kept between runs
#              (default tests/vm/cache next to this script; git ignores it)
#
# Environment: ORDEL_SKIP_VM_TEST=1 skips the test (exit 77, which CTest reports as
# skipped); ORDEL_VM_KEEP=1 keeps the work folder (initramfs, serial log) for a look;
# ORDEL_VM_ACCEL=tcg boots without KVM, as on a machine whose KVM runs no guest (much slower).
#
# Inside the VM: /proc, /sys, /dev (devtmpfs) and /tmp (tmpfs) are mounted, the modules
# soundcore, snd, snd-timer, snd-seq-device and snd-seq are loaded (so /dev/snd/seq exists),
# the working folder is /tmp, and ORDEL_VM=1 is set. The script's output goes to the serial
# console, which is this script's output. The VM powers itself off when the script ends,
# and is killed from outside when the time limit passes, so a run always ends.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
script=""
programs=()
files=()
timeout_seconds=240
memory_mb=768
cpus=1
cache_dir="$here/cache"

die() {
    echo "run-vm: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --script) script=$2; shift 2 ;;
        --program) programs+=("$2"); shift 2 ;;
        --file) files+=("$2"); shift 2 ;;
        --timeout) timeout_seconds=$2; shift 2 ;;
        --memory) memory_mb=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --cache) cache_dir=$2; shift 2 ;;
        -h | --help) sed -n '2,27p' "$0"; exit 0 ;;
        *) echo "run-vm: unknown argument: $1" >&2; exit 2 ;;
    esac
done

if [ "${ORDEL_SKIP_VM_TEST:-0}" = "1" ]; then
    echo "run-vm: skipped (ORDEL_SKIP_VM_TEST=1)"
    exit 77
fi

[ -n "$script" ] || { echo "run-vm: --script is required" >&2; exit 2; }
[ -f "$script" ] || die "no such test script: $script"
case "$timeout_seconds" in '' | *[!0-9]*) die "--timeout needs a number of seconds" ;; esac
[ "$timeout_seconds" -ge 30 ] || die "--timeout must be at least 30 seconds"

for program in ${programs[@]+"${programs[@]}"}; do
    [ -f "$program" ] && [ -x "$program" ] || die "no such program: $program"
done
for entry in ${files[@]+"${files[@]}"}; do
    source=${entry%%=*}
    destination=${entry#*=}
    [ "$source" != "$entry" ] && [ "${destination#/}" != "$destination" ] ||
        die "--file wants SRC=/absolute/destination, not '$entry'"
    [ -f "$source" ] || die "no such file: $source"
done

for tool in qemu-system-x86_64 cpio dpkg-deb apt-get apt-cache ldd strip flock timeout; do
    command -v "$tool" >/dev/null 2>&1 || die "'$tool' is missing (scripts/install-deps.sh test installs what the VM test needs)"
done
busybox=""
for candidate in /bin/busybox /usr/bin/busybox; do
    if [ -x "$candidate" ] && ! ldd "$candidate" >/dev/null 2>&1; then
        busybox=$candidate
        break
    fi
done
[ -n "$busybox" ] || die "a statically linked busybox is missing (package busybox-static)"

started_at=$(date +%s.%N)
elapsed() { awk -v s="$started_at" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'; }

# ---------------------------------------------------------------------------------------
# The kernel: the package that linux-image-amd64 currently depends on, downloaded once.
sound_modules=(soundcore snd snd-timer snd-seq-device snd-seq)

current_kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null |
        awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}

can_update_apt() {
    [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null
}

update_apt() {
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
    else
        sudo -n apt-get update -qq
    fi
}

# Downloads into a temporary folder and moves the file into place only when complete, so
# an interrupted download never leaves a broken package in the cache.
download_kernel_package() {
    local package=$1 partial
    partial=$(mktemp -d "$cache_dir/download.XXXXXX")
    # apt drops privileges to _apt for downloads; the folder must be reachable for it.
    chmod 0777 "$partial"
    if (cd "$partial" && apt-get download -qq "$package" >/dev/null 2>"$partial/errors"); then
        mv "$partial"/*.deb "$cache_dir/"
        rm -rf "$partial"
        return 0
    fi
    sed 's/^/  /' "$partial/errors" >&2
    rm -rf "$partial"
    return 1
}

find_kernel_deb() {
    local package=$1
    find "$cache_dir" -maxdepth 1 -name "${package}_*.deb" | sort -V | tail -n 1
}

fetch_kernel() {
    mkdir -p "$cache_dir"
    local package deb
    package=$(current_kernel_package)
    if [ -z "$package" ] && can_update_apt; then
        update_apt || true
        package=$(current_kernel_package)
    fi
    if [ -z "$package" ]; then
        # No package lists: run with what an earlier run cached, if anything.
        deb=$(find "$cache_dir" -maxdepth 1 -name 'linux-image-[0-9]*.deb' | sort -V | tail -n 1)
        [ -n "$deb" ] || die "cannot tell which kernel package linux-image-amd64 needs (run apt-get update)"
        echo "$deb"
        return
    fi
    deb=$(find_kernel_deb "$package")
    if [ -z "$deb" ]; then
        echo "run-vm: downloading $package" >&2
        if ! download_kernel_package "$package"; then
            # Stale package lists name a version the archive no longer has.
            can_update_apt && update_apt && download_kernel_package "$package" ||
                die "could not download $package with apt-get download"
        fi
        deb=$(find_kernel_deb "$package")
    fi
    [ -n "$deb" ] || die "the download of $package left no package file"
    echo "$deb"
}

# Takes the kernel image and the sound modules out of the package, once per package.
# Modules shipped compressed are decompressed: the busybox insmod wants plain .ko files.
extract_kernel() {
    local deb=$1 target partial
    target="$cache_dir/$(basename "$deb" .deb)"
    if [ -f "$target/complete" ] && [ -f "$target/modules.order" ]; then
        echo "$target"
        return
    fi
    rm -rf "$target"
    partial=$(mktemp -d "$cache_dir/extract.XXXXXX")
    dpkg-deb --fsys-tarfile "$deb" |
        tar -x -C "$partial" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/sound/*' ||
        die "cannot unpack $deb"
    local vmlinuz
    vmlinuz=$(find "$partial/boot" -name 'vmlinuz-*' | head -n 1)
    [ -n "$vmlinuz" ] || die "$deb holds no kernel image"
    mkdir -p "$partial/out"
    mv "$vmlinuz" "$partial/out/vmlinuz"
    # The modules keep their place below lib/modules/<version>/kernel/sound/; modules.order
    # lists them in loading order, paths relative to the package's root.
    local module file plain
    for module in "${sound_modules[@]}"; do
        file=$(find "$partial/lib/modules" -name "$module.ko" -o -name "$module.ko.xz" \
            -o -name "$module.ko.zst" -o -name "$module.ko.gz" | head -n 1)
        [ -n "$file" ] || die "$deb holds no module $module"
        plain=${file#"$partial/"}
        plain=${plain%.xz}
        plain=${plain%.zst}
        plain=${plain%.gz}
        mkdir -p "$partial/out/$(dirname "$plain")"
        case "$file" in
            *.ko) cp "$file" "$partial/out/$plain" ;;
            *.xz) xz -dc "$file" >"$partial/out/$plain" ;;
            *.zst) zstd -qdc "$file" >"$partial/out/$plain" ;;
            *.gz) gzip -dc "$file" >"$partial/out/$plain" ;;
        esac
        echo "$plain" >>"$partial/out/modules.order"
    done
    mv "$partial/out" "$target"
    rm -rf "$partial"
    touch "$target/complete"
    echo "$target"
}

mkdir -p "$cache_dir"
exec 9>"$cache_dir/.lock"
flock 9
kernel_deb=$(fetch_kernel)
kernel_dir=$(extract_kernel "$kernel_deb")
# Packages of earlier kernels are of no more use.
find "$cache_dir" -mindepth 1 -maxdepth 1 -name 'linux-image-*' \
    ! -name "$(basename "$kernel_deb")" ! -name "$(basename "$kernel_dir")" -exec rm -rf {} +
flock -u 9
echo "run-vm: kernel $(basename "$kernel_dir") ready after $(elapsed) s"

# ---------------------------------------------------------------------------------------
# The initramfs: busybox, the modules, the programs with their libraries, the script.
work=$(mktemp -d "${TMPDIR:-/tmp}/ordel-vm.XXXXXX")
qemu_pid=""
stop_qemu() {
    # qemu_pid is the `timeout` watching qemu: it passes TERM on to qemu.
    if [ -n "$qemu_pid" ] && kill -0 "$qemu_pid" 2>/dev/null; then
        kill -TERM "$qemu_pid" 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$qemu_pid" 2>/dev/null || break
            sleep 0.5
        done
        if [ -s "$work/qemu.pid" ]; then
            kill -KILL "$(cat "$work/qemu.pid")" 2>/dev/null || true
        fi
        kill -KILL "$qemu_pid" 2>/dev/null || true
    fi
    qemu_pid=""
}
cleanup() {
    stop_qemu
    if [ "${ORDEL_VM_KEEP:-0}" = "1" ]; then
        echo "run-vm: work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

root="$work/root"
mkdir -p "$root"/{bin,sbin,proc,sys,dev,tmp,root,etc,opt/ordel/bin}
cp "$busybox" "$root/bin/busybox"
cp -r "$kernel_dir/lib" "$root/"
module_paths=$(sed 's|^|/|' "$kernel_dir/modules.order" | tr '\n' ' ')

# Copies a file to the same path inside the VM, following symbolic links.
copy_to_same_path() {
    local source=$1
    [ -e "$root$source" ] && return 0
    mkdir -p "$root$(dirname "$source")"
    cp -L "$source" "$root$source"
}

needs_alsa_config=0
add_libraries_of() {
    local program=$1 line library
    local listing
    if ! listing=$(ldd "$program" 2>&1); then
        grep -q "not a dynamic executable" <<<"$listing" && return 0
        die "cannot list the libraries of $program: $listing"
    fi
    if grep -q "not found" <<<"$listing"; then
        die "$program needs libraries this machine lacks: $(grep 'not found' <<<"$listing" | tr -s ' \t' ' ')"
    fi
    while read -r line; do
        case "$line" in
            *"=> /"*) library=$(sed -E 's/.*=> (\/[^ ]+).*/\1/' <<<"$line") ;;
            /*) library=${line%% *} ;;
            *) continue ;; # the vDSO
        esac
        copy_to_same_path "$library"
        case "$library" in */libasound.so*) needs_alsa_config=1 ;; esac
    done <<<"$listing"
}

for program in ${programs[@]+"${programs[@]}"}; do
    strip --strip-debug -o "$root/opt/ordel/bin/$(basename "$program")" "$program" ||
        die "cannot copy $program"
    add_libraries_of "$program"
done
# ALSA's library reads its configuration before it opens the sequencer.
if [ "$needs_alsa_config" = "1" ]; then
    [ -f /usr/share/alsa/alsa.conf ] || die "/usr/share/alsa/alsa.conf is missing (package libasound2-data)"
    copy_to_same_path /usr/share/alsa/alsa.conf
fi
for entry in ${files[@]+"${files[@]}"}; do
    source=${entry%%=*}
    destination=${entry#*=}
    mkdir -p "$root$(dirname "$destination")"
    cp -L "$source" "$root$destination"
done
cp "$script" "$root/opt/ordel/test.sh"

# The guest's time limit leaves room for boot and power-off inside the host's limit.
guest_timeout=$((timeout_seconds - 20))
# A token only this run knows marks the result line, so nothing the test prints can pass
# for it.
token=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
cat >"$root/init" <<EOF
#!/bin/busybox sh
echo "vm: init started"
/bin/busybox --install -s /bin
export PATH=/opt/ordel/bin:/bin:/sbin HOME=/root TMPDIR=/tmp ORDEL_VM=1
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
finish() {
    echo "ORDEL-VM-RESULT-$token \$1"
    sync
    poweroff -f
    sleep 5
    echo o >/proc/sysrq-trigger
}
for module in $module_paths; do
    if ! insmod \$module; then
        echo "vm: cannot load \$module"
        finish 90
    fi
done
for i in 1 2 3 4 5 6 7 8 9 10; do
    [ -c /dev/snd/seq ] && break
    sleep 0.2
done
if [ ! -c /dev/snd/seq ]; then
    echo "vm: /dev/snd/seq did not appear"
    finish 91
fi
echo "vm: kernel \$(uname -r), sequencer ready after \$(cut -d' ' -f1 /proc/uptime) s of uptime"
cd /tmp
timeout -s KILL $guest_timeout sh /opt/ordel/test.sh </dev/null
finish \$?
EOF
chmod +x "$root/init"

(cd "$root" && find . -print0 | cpio --null -o -H newc --quiet) >"$work/initramfs.cpio" ||
    die "cannot pack the initramfs"
echo "run-vm: initramfs of $(du -m "$work/initramfs.cpio" | cut -f1) MB packed after $(elapsed) s"

# ---------------------------------------------------------------------------------------
# Boot. KVM only where it is there and usable; qemu falls back to TCG otherwise.
serial_log="$work/serial.log"
boot() {
    : >"$serial_log"
    rm -f "$work/qemu.pid"
    timeout --kill-after=10 "$timeout_seconds" \
        qemu-system-x86_64 "$@" -cpu max -smp "$cpus" -m "$memory_mb" \
        -nodefaults -display none -monitor none -no-reboot \
        -serial "file:$serial_log" -pidfile "$work/qemu.pid" \
        -kernel "$kernel_dir/vmlinuz" -initrd "$work/initramfs.cpio" \
        -append "console=ttyS0 quiet loglevel=3 panic=-1 rdinit=/init" \
        </dev/null &
    qemu_pid=$!
}
if [ "${ORDEL_VM_ACCEL:-}" != "tcg" ] && [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    boot -accel kvm -accel tcg
    # Some machines (a VM without nested virtualisation) offer /dev/kvm, yet a guest on it
    # never gets going: its first line, which comes within seconds, never does.
    for _ in $(seq 1 60); do
        [ -s "$serial_log" ] && break
        kill -0 "$qemu_pid" 2>/dev/null || break
        sleep 0.5
    done
    if [ ! -s "$serial_log" ] && kill -0 "$qemu_pid" 2>/dev/null; then
        echo "run-vm: no sign of life from the VM under KVM after 30 s; booting it again without KVM (TCG)"
        stop_qemu
        boot -accel tcg
    fi
else
    boot -accel tcg
fi
# Shows the console while the VM runs (the log may be read by CTest only at the end).
tail -n +1 -f --pid="$qemu_pid" "$serial_log" 2>/dev/null | tr -d '\r' &
tail_pid=$!
set +e
wait "$qemu_pid"
qemu_status=$?
set -e
qemu_pid=""
wait "$tail_pid" 2>/dev/null || true

result=$(tr -d '\r' <"$serial_log" | sed -n "s/^ORDEL-VM-RESULT-$token \([0-9][0-9]*\)\$/\1/p" | tail -n 1)
if [ -z "$result" ]; then
    if [ "$qemu_status" -eq 124 ] || [ "$qemu_status" -eq 137 ]; then
        die "the VM did not finish within $timeout_seconds s and was killed (after $(elapsed) s)"
    fi
    die "the VM ended without a result (qemu exit status $qemu_status, after $(elapsed) s)"
fi
echo "run-vm: test script exit code $result, whole run $(elapsed) s"
[ "$result" -eq 0 ] || exit 1
exit 0
