#!/usr/bin/env bash
# Takes the README's picture of the main window: starts the program on a virtual X server
# (Xvfb) with a throw-away configuration folder, waits for its window and captures just
# that window as PNG.
# Usage: scripts/screenshot.sh <program> <output.png>
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <program> <output.png>" >&2
    exit 2
fi
program=$1
output=$2
if [ ! -x "$program" ]; then
    echo "$0: no program at $program (build it first: make app)" >&2
    exit 1
fi

# What the capture needs: the virtual X server, xwininfo to find the window, ImageMagick's
# import to grab it.
needed=(xvfb xauth x11-utils imagemagick)
missing=()
for package in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$output")"

# Runs inside the virtual X server.
cat > "$work/capture.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1 output=$2 work=$3
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$program" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=
for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before it showed its window (is another copy running?)" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    # The program's own main window: its title, and its process id on it.
    for candidate in $(xwininfo -root -tree | awk '/"Q7-Mira Ordel V[^"]*":/ { print $1 }'); do
        if xprop -id "$candidate" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$"; then
            window=$candidate
        fi
    done
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "the program's window did not appear" >&2
    exit 1
fi

sleep 2 # first paint, fonts, images
if ! timeout 30 import -window "$window" "png:$output"; then
    echo "could not capture the window" >&2
    exit 1
fi
INNER
chmod +x "$work/capture.sh"

xvfb-run -a -s "-screen 0 1280x800x24" "$work/capture.sh" "$program" "$(realpath -m "$output")" "$work"
echo "Wrote $output"
