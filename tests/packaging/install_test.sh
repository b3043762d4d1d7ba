#!/usr/bin/env bash
# Installs the build folder $1 into a temporary prefix, as `cmake --install` does for a user,
# and checks what a desktop needs from it: the programs, the menu entry, the AppStream
# metadata, the icon sizes, the manual pages and the translation the program loads.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in tavrix tavrix-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
help=$(PATH="$prefix/bin:$PATH" tavrix-cli --help) || fail "tavrix-cli --help from the installed tree"
grep -q '^  camera IMAGE$' <<<"$help" || fail "tavrix-cli --help lacks camera"

desktop="$prefix/share/applications/org.tavrix.Tavrix.desktop"
report=$(desktop-file-validate "$desktop") || fail "desktop-file-validate: $report"
if grep -E ': (error|warning): ' <<<"$report"; then fail "desktop entry"; fi
for line in 'Name=Tavrix' 'Name[ja]=Tavrix' 'Comment[ja]=' 'Comment=' 'Exec=tavrix' 'Icon=tavrix' \
  'Categories=Graphics;Science;Engineering;' 'MimeType=image/jpeg;image/bmp;'; do
  grep -qF "$line" "$desktop" || fail "desktop entry lacks $line"
done

appstreamcli validate --no-net "$prefix/share/metainfo/org.tavrix.Tavrix.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"

# Width and height from each PNG's IHDR chunk (bytes 16..23, big-endian).
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/tavrix.png"
  [ -f "$png" ] || fail "no $size px icon"
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$png")"
  width=$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
  height=$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
    fail "icon ${size}x${size} is ${width}x${height}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tavrix.svg" || fail "no scalable icon"

for page in tavrix tavrix-cli; do
  file="$prefix/share/man/man1/$page.1.gz"
  [ -f "$file" ] || fail "no manual page $page"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
done
page=$(MANWIDTH=80 man -E UTF-8 -l "$prefix/share/man/man1/tavrix-cli.1.gz" 2>/dev/null)
grep -q 'tavrix-cli camera IMAGE' <<<"$page" || fail "the manual page of tavrix-cli lacks camera"

[ -s "$prefix/share/tavrix/translations/qtbase_ja.qm" ] || fail "qtbase_ja.qm not installed"
echo "installed tree valid"
