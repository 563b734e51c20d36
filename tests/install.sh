#!/usr/bin/env bash
# Installs the built game into a staging folder and runs the installed binary headless from
# elsewhere: it must find its data where it was installed, with the build tree out of reach.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
for f in usr/bin/cone-courier usr/share/cone-courier/scenes/list.json \
         usr/share/cone-courier/fonts/DejaVuSans.ttf usr/share/applications/cone-courier.desktop \
         usr/share/icons/hicolor/scalable/apps/cone-courier.svg; do
  [ -e "$stage/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -qx 'Exec=cone-courier' "$stage/usr/share/applications/cone-courier.desktop"
cd "$stage"
out=$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ./usr/bin/cone-courier --headless \
      --scene Level1 --frames 3 --prefs "$stage/progress.db" --log "$stage/game.log" \
      --log-level none --inspect Player1)
case "$out" in
  *'"CarControllerV2"'*) echo "the installed game ran Level1" ;;
  *) echo "unexpected output: $out"; exit 1 ;;
esac
