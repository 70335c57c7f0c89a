#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: both
# programs (the adapter in its two parts), the modules the program loads on first use, a desktop
# entry the freedesktop validator accepts, and the icon in the hicolor theme.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in quillmere quillmere-nowplaying quillmere-nowplaying-qt; do
  [[ -x "$prefix/bin/$program" ]] || { echo "missing bin/$program"; exit 1; }
done
for module in calendar camera cutout heif location pdf sound sounds; do
  [[ -n "$(find "$prefix/lib"* -path "*/quillmere/quillmere-$module.so")" ]] || { echo "missing module $module"; exit 1; }
done
entry="$prefix/share/applications/quillmere.desktop"
desktop-file-validate "$entry"
grep -qx 'Exec=quillmere' "$entry" || { echo "unexpected Exec line"; exit 1; }
grep -qx 'Icon=quillmere' "$entry" || { echo "unexpected Icon line"; exit 1; }
[[ -s "$prefix/share/icons/hicolor/scalable/apps/quillmere.svg" ]] || { echo "missing scalable icon"; exit 1; }
png="$prefix/share/icons/hicolor/256x256/apps/quillmere.png"
[[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || { echo "missing 256 px icon"; exit 1; }
echo "installed and valid"
