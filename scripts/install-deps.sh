#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [run|test|all]   (default: all)
# "test" includes xsettingsd (a desktop's settings daemon: the interface scale's tests and the
# start benchmark run one) and what the package checks need: dpkg-shlibdeps (dpkg-dev), lintian,
# the desktop-file, AppStream and shared-mime-info tools, xdg-mime with its MIME database reader;
# python3 for the script that works the tests' fingerprints out apart from the program.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ make pkg-config
    juce-modules-source libasound2-dev libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev
    zlib1g-dev libpng-dev libjpeg-dev libexpat1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev
    fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth libxtst-dev xsettingsd
    qemu-system-x86 busybox-static cpio
    dpkg-dev fakeroot file lintian desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
    libxml2-utils python3
)

wanted=("${build_packages[@]}")
case "${1:-all}" in
    run) ;;
    test | all) wanted+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
