#!/bin/sh
# Installs the build in $1 (source tree $2, version $3) into a temporary DESTDIR below the
# prefix /usr, as the package does, and checks what landed there.
set -eu
build=$1 source=$2 version=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"

# The program runs from its installed place and reports this version.
out=$("$root/bin/wavewright" --version) || fail "installed wavewright --version failed"
echo "$out" | head -n 1 | grep -qx "wavewright $version" || fail "--version printed: $out"
"$root/bin/wavewright" -l | grep -q "Anytone AT-D878UV" || fail "installed wavewright -l"

# Every file in its place.
for f in share/man/man1/wavewright.1.gz lib/udev/rules.d/60-wavewright.rules \
    share/bash-completion/completions/wavewright share/doc/wavewright/README.md \
    share/doc/wavewright/LICENSE share/doc/wavewright/examples/uv380/example.conf; do
    [ -f "$root/$f" ] || fail "missing /usr/$f"
done
cmp -s "$root/lib/udev/rules.d/60-wavewright.rules" "$source/udev/60-wavewright.rules" ||
    fail "installed udev rules differ from udev/60-wavewright.rules"
for conf in "$source"/examples/*/*.conf; do
    family=$(basename "$(dirname "$conf")")
    cmp -s "$conf" "$root/share/doc/wavewright/examples/$family/$(basename "$conf")" ||
        fail "example $family/$(basename "$conf") not installed"
done
# Nothing but these: no test program, no emulator, no library.
extra=$(cd "$root" && find . -type f | sort | grep -v -e '^./bin/wavewright$' -e '^./share/man/' \
    -e '^./lib/udev/' -e '^./share/bash-completion/' -e '^./share/doc/wavewright/' || true)
[ -z "$extra" ] || fail "unexpected files installed: $extra"

# The manual page renders without a warning.
warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/wavewright.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
MANWIDTH=80 man -l "$root/share/man/man1/wavewright.1.gz" 2>/dev/null | grep -q "backup.img" ||
    fail "manual page does not render"

# The completion offers the options, and image files after -w.
touch "$dest/radio.img" "$dest/club.conf"
reply=$(cd "$dest" && bash -c '
    shopt -s extglob
    . "$1"
    COMP_WORDS=(wavewright --vers); COMP_CWORD=1; _wavewright; echo "${COMPREPLY[*]}"
    COMP_WORDS=(wavewright -w ""); COMP_CWORD=2; _wavewright; echo "${COMPREPLY[*]}"
    COMP_WORDS=(wavewright -c ""); COMP_CWORD=2; _wavewright; echo "${COMPREPLY[*]}"
    COMP_WORDS=(wavewright --device usb:1-1 -c radio.img ""); COMP_CWORD=5; _wavewright
    echo "${COMPREPLY[*]}"
' sh "$root/share/bash-completion/completions/wavewright")
[ "$(echo "$reply" | sed -n 1p)" = "--version" ] || fail "completion of --vers: $reply"
echo "$reply" | sed -n 2p | grep -qw "radio.img" || fail "completion after -w: $reply"
echo "$reply" | sed -n 2p | grep -qw "club.conf" && fail "completion after -w offers a script"
echo "$reply" | sed -n 3p | grep -qw "club.conf" || fail "completion after -c: $reply"
# The address after --device is no file: the script comes second.
echo "$reply" | sed -n 4p | grep -qw "club.conf" || fail "completion after --device: $reply"
echo "$reply" | sed -n 4p | grep -qw "radio.img" && fail "completion after --device: $reply"
echo "install tree: ok"
