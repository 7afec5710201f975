#!/usr/bin/env bash
# cmake --install --strip of the build tree BUILD into a temporary prefix, as the README gives it: the
# program without its symbols and debugging information, a desktop entry that desktop-file-validate accepts
# and that names the program and the icon, and the icon at each size.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
fail() { echo "install: $*" >&2; exit 1; }
[ -x "$prefix/bin/pelvora" ] || fail "no program in bin/"
sections=$(readelf -S -W "$prefix/bin/pelvora") || fail "the program is not an ELF file"
! grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections" || fail "the program is not stripped"
entry="$prefix/share/applications/pelvora2.desktop"
[ -f "$entry" ] || fail "no desktop entry"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/bootstrap installs it)"
desktop-file-validate "$entry"
grep -qx 'Exec=pelvora' "$entry" || fail "the entry does not start the installed program"
grep -qx 'Icon=pelvora2' "$entry" || fail "the entry does not name the icon"
grep -qx 'Name\[fa\]=پلورا ۲' "$entry" || fail "no Persian name"
grep -q '^Categories=.*Finance;' "$entry" || fail "not in the finance category"
icons="$prefix/share/icons/hicolor"
[ -f "$icons/scalable/apps/pelvora2.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/pelvora2.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG's own width and height (big-endian, at bytes 16 and 20) are the folder's.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
echo "installed: stripped program, desktop entry, icons"
