#!/usr/bin/env bash
# Builds the Debian package from the built tree and reads it back: the game, its data, the
# desktop entry and the icon in their places, dependencies on the libraries it runs on, and
# the game unpacked from it runs.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/cone-courier_*.deb)
dpkg -c "$deb" | awk '{print $6}' >"$out/files"
for f in ./usr/bin/cone-courier ./usr/share/cone-courier/scenes/list.json \
         ./usr/share/cone-courier/fonts/DejaVuSans.ttf ./usr/share/applications/cone-courier.desktop \
         ./usr/share/icons/hicolor/scalable/apps/cone-courier.svg; do
  grep -qx "$f" "$out/files" || { echo "not in the package: $f"; cat "$out/files"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libopenal1 libbullet libsqlite3-0 libepoxy0 libgl1; do
  case ", $depends" in
    *", $lib"*) ;;
    *) echo "the package does not depend on $lib: $depends"; exit 1 ;;
  esac
done
[ "$(dpkg-deb -f "$deb" Section)" = games ]
# Unpacked, the packaged (stripped) game runs and finds its data.
dpkg-deb -x "$deb" "$out/root"
state=$(cd "$out" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ./root/usr/bin/cone-courier \
        --headless --scene Level1 --frames 3 --prefs "$out/progress.db" --log-level none \
        --inspect Player1)
case "$state" in
  *'"CarControllerV2"'*) ;;
  *) echo "the packaged game did not ride Level1: $state"; exit 1 ;;
esac
echo "$(basename "$deb"): $(wc -l <"$out/files") entries; Depends: $depends"
