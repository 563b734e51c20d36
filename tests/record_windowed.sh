#!/usr/bin/env bash
# A windowed ride under a virtual X display, driven by xdotool as a player's keyboard and mouse
# would be, is recorded; the recording played back headless reaches the same state, bit for bit.
# Usage: record_windowed.sh GAME_BINARY [KEEP_DIR]  (KEEP_DIR keeps the recording and outputs)
set -euo pipefail
game=$1
work=${2:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" # the GL driver's own allocations
common=(--scene Level1 --seed 3 --log-level none --inspect Player1 --inspect LevelKit/PParent)

# The player: pedal, steer right a while, let go, press the on-screen pedal with the mouse.
cat >"$work/player.sh" <<'PLAYER'
set -euo pipefail
"$@" &
game=$!
window=$(timeout 60 xdotool search --sync --name "Cone Courier" | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool keydown Up; sleep 1.2
xdotool keydown Right; sleep 0.6; xdotool keyup Right
sleep 0.3; xdotool keyup Up
xdotool mousemove --window "$window" 1150 570 mousedown 1; sleep 0.4; xdotool mouseup 1
wait "$game"
PLAYER
timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" bash "$work/player.sh" \
  "$game" "${common[@]}" --seconds 6 --record "$work/rec.json" --prefs "$work/window.db" \
  --log "$work/window.log" >"$work/window.out" 2>"$work/window.err" ||
  { echo "the windowed run failed:"; cat "$work/window.err"; exit 1; }

# The first picture (the overlay) and the second (the scene too) are on screen before the driver
# compiles what later scenes draw.
first=$(grep -n 'first frame shown' "$work/window.log" | head -n 1 | cut -d: -f1)
second=$(grep -n 'second frame shown' "$work/window.log" | head -n 1 | cut -d: -f1)
warm=$(grep -n 'compiled behind the first picture' "$work/window.log" | head -n 1 | cut -d: -f1)
if [ -z "$first" ] || [ -z "$second" ] || [ -z "$warm" ] || [ "$first" -gt "$second" ] ||
   [ "$second" -gt "$warm" ]; then
  echo "the first pictures waited for the warm-up (or one is missing):"; cat "$work/window.log"; exit 1
fi

for kind in '"keyDown":"up"' '"keyUp":"right"' '"touch"' '"frames"'; do
  grep -q "$kind" "$work/rec.json" || { echo "no $kind in the recording:"; head -c 3000 "$work/rec.json"; exit 1; }
done
grep -q '"CarControllerV2"' "$work/window.out" || { echo "no state printed:"; cat "$work/window.out"; exit 1; }

"$game" --headless "${common[@]}" --input "$work/rec.json" --prefs "$work/replay.db" \
  >"$work/replay.out" 2>"$work/replay.err" || { cat "$work/replay.err"; exit 1; }
if ! cmp -s "$work/window.out" "$work/replay.out"; then
  echo "the headless replay ended elsewhere:"
  diff <(tr ',' '\n' <"$work/window.out") <(tr ',' '\n' <"$work/replay.out") | head -n 40
  exit 1
fi
frames=$(grep -o '"frames": \[[^]]*\]' "$work/rec.json" | tr ',' '\n' | wc -l)
echo "replayed $frames recorded frames headless to the same state"
