#!/usr/bin/env bash
# The Debian package, checked with the ecosystem's own tools. One check per call:
#   check-package.sh build   <build-folder>   make the .deb (CPack) and unpack it into <build-folder>/package-root
#   check-package.sh lintian <build-folder>   no error, and no warning that is not listed below with its reason
#   check-package.sh desktop <build-folder>   desktop-file-validate on the installed desktop entry
#   check-package.sh appstream <build-folder> appstreamcli validate --no-net on the installed metainfo
#   check-package.sh mime-xml <build-folder>  xmllint on the installed MIME type (against the freedesktop schema when
#                                              one is installed)
#   check-package.sh mime-type <build-folder> shared-mime-info resolves a .ordel file to the program's type
#   check-package.sh contents <build-folder>  what the package holds, and what it must not
set -uo pipefail

step=${1:?step}
build=$(realpath "${2:?build folder}")
root="$build/package-root"
deb="$build/q7mira-ordel_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")_amd64.deb"
mime_type=application/x-q7mira-ordel

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

need_root() { [ -d "$root/usr" ] || fail "no unpacked package at $root (the package.build test makes it)"; }

case "$step" in
build)
    rm -f "$deb"
    cmake --build "$build" --target package -j "${ORDEL_PACKAGE_JOBS:-2}" || fail "make package"
    [ -f "$deb" ] || fail "no package at $deb"
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
    dpkg-deb -I "$deb"
    ;;

lintian)
    [ -f "$deb" ] || fail "no package at $deb"
    # Warnings kept on purpose, each with its reason (none so far).
    kept_warnings=()
    output=$(lintian --info "$deb" 2>&1 | grep -v '^running with root privileges')
    echo "$output"
    errors=$(grep -E '^E: ' <<<"$output")
    [ -z "$errors" ] || fail "lintian reports errors"
    while IFS= read -r warning; do
        [ -n "$warning" ] || continue
        tag=$(awk '{print $3}' <<<"$warning")
        keep=no
        for kept in "${kept_warnings[@]}"; do [ "$tag" = "$kept" ] && keep=yes; done
        [ "$keep" = yes ] || fail "lintian warning not kept on purpose: $warning"
    done < <(grep -E '^W: ' <<<"$output")
    echo "lintian: no error, no warning beyond the ones kept"
    ;;

desktop)
    need_root
    desktop-file-validate "$root/usr/share/applications/q7mira-ordel.desktop" || fail "desktop-file-validate"
    echo "desktop-file-validate: passed"
    ;;

appstream)
    need_root
    appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
    ;;

mime-xml)
    need_root
    file="$root/usr/share/mime/packages/q7mira-ordel.xml"
    schema=
    for candidate in /usr/share/mime/shared-mime-info.xsd /usr/share/xml/shared-mime-info/shared-mime-info.xsd \
        /usr/share/shared-mime-info/shared-mime-info.xsd; do
        [ -f "$candidate" ] && schema=$candidate && break
    done
    if [ -n "$schema" ]; then
        xmllint --noout --schema "$schema" "$file" || fail "xmllint against $schema"
    else
        xmllint --noout "$file" || fail "xmllint"
        echo "xmllint: well-formed (no freedesktop schema is installed on this machine to validate against)"
    fi
    # update-mime-database refuses elements and attributes it does not know.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/mime/packages"
    cp "$file" "$scratch/mime/packages/"
    update-mime-database -V "$scratch/mime" 2>&1 | tee "$scratch/log"
    ! grep -qiE 'warning|error|unknown' "$scratch/log" || fail "update-mime-database complains"
    ;;

mime-type)
    need_root
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    mkdir -p "$data/mime/packages"
    cp "$root/usr/share/mime/packages/q7mira-ordel.xml" "$data/mime/packages/"
    update-mime-database "$data/mime" || fail "update-mime-database"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<slots current="0" ver="1.32"/>\n' > "$data/studio set.ordel"
    found=$(XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$data/studio set.ordel")
    echo "xdg-mime query filetype: $found"
    [ "$found" = "$mime_type" ] || fail "a .ordel file is $found, not $mime_type"
    # The document element is known too, for desktops that read the root-XML rules.
    grep -qx " slots $mime_type" "$data/mime/XMLnamespaces" || fail "no root-XML rule for <slots>"
    grep -q "application/xml" <(grep "^$mime_type " "$data/mime/subclasses") || fail "not a kind of XML"
    echo "shared-mime-info: .ordel resolves to $mime_type"
    ;;

contents)
    need_root
    for path in usr/bin/q7mira-ordel usr/bin/q7mira-devsim usr/lib/q7mira-ordel/q7mira-ordel \
        usr/lib/q7mira-ordel/drawing/q7mira-ordel-sheet-drawing.so \
        "usr/lib/q7mira-ordel/resources/Assets/Vantor Logo.png" usr/share/icons/hicolor/scalable/apps/q7mira-ordel.svg \
        usr/share/icons/hicolor/48x48/apps/q7mira-ordel.png usr/share/man/man1/q7mira-ordel.1.gz \
        usr/share/man/man1/q7mira-devsim.1.gz lib/udev/rules.d/70-q7mira-ordel.rules usr/share/doc/q7mira-ordel/copyright; do
        [ -e "$root/$path" ] || fail "the package lacks $path"
    done
    [ "$(readlink "$root/usr/bin/q7mira-ordel")" = ../lib/q7mira-ordel/q7mira-ordel ] || fail "q7mira-ordel is no link to the editor"
    # Neither the stand-in for the flashing tool, nor test programs, nor anything written at run time.
    unwanted=$(cd "$root" && find . \( -iname '*blhost*' -o -iname '*standin*' -o -iname '*test*' -o -iname '*.conf' \
        -o -iname 'ordel_*' -o -path '*/tools/*' \) -print)
    [ -z "$unwanted" ] || fail "the package holds what it must not: $unwanted"
    [ ! -e "$build/package-root/DEBIAN" ] || true
    scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|config' || true)
    [ -z "$scripts" ] || fail "maintainer scripts: $scripts"
    # The rule grants access to the unit's bootloader and to nothing else.
    rule="$root/lib/udev/rules.d/70-q7mira-ordel.rules"
    grep -E '^[^#]' "$rule"
    [ "$(grep -c 'TAG+="uaccess"' "$rule")" -eq 2 ] || fail "the udev rule tags two device kinds"
    ! grep -E '^[^#]' "$rule" | grep -E 'MODE|GROUP|OWNER|RUN' || fail "the udev rule does more than tag"
    echo "contents: as expected; no maintainer scripts"
    ;;

*)
    fail "unknown step $step"
    ;;
esac
