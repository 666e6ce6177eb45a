#!/bin/bash
# cmake --install puts the program, its shipped tests and the manual under a prefix, and the
# installed program finds the tests there without --drive: a changed installed FREN.TST is
# the one the test menu loads from A:.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zanderfell share/zanderfell/FREN.TST share/zanderfell/SPAN.TST \
  share/zanderfell/ENGL.TST share/zanderfell/AMER.TST share/man/man1/zanderfell.1; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

printf 'Installed Explorers,1,2\r\n\\Who?\\\r\nCartier\r\nCabot\r\n' >"$prefix/share/zanderfell/FREN.TST"
screen=$(cd "$prefix" && printf '{ENTER}T22{ENTER}A:{ENTER}{ENTER}{SNAP}N0Y{ENTER}' |
  "$prefix/bin/zanderfell" --headless --keys - --seed 1)
row=$(sed -n 5p <<<"$screen")
if [[ $row != *"( Installed Explorers ) are ( 1 )"* ]]; then
  echo "the installed program did not load its own FREN.TST; row 5: $row"
  exit 1
fi
echo "installed and found its tests"
