#!/usr/bin/env bash
# What a player on a weak device meets, measured through a real window on whatever renderer
# DISPLAY offers (on a machine without graphics: Xvfb :9 -screen 0 2400x1080x24 & DISPLAY=:9,
# which draws with Mesa's software rasteriser):
#
#   first     every scene's first frame after launch, warm (the driver's shader cache filled by
#             an earlier run) and cold (the cache switched off), and its second (the first that
#             draws the scene in full); then each later scene's first frame when switched to
#             from the start-up screen in one session, cold
#   memory    peak resident memory at the menu and riding every level, at 1280x720 and 2400x1080
#   fps       frames per second riding Level1 and Level15 at 1280x720, for each quality tier
#   stats     the --frame-stats summary of every level ridden at 2400x1080
#   headless  whole-process headless speed of every level ridden by the autopilot, start-up
#             included, in times real time
#
# SCENES and LEVELS narrow what is measured, GAME names another binary. Every figure is the median
# of RUNS runs (3 unless set); the load average is printed first, so that a figure taken on a busy
# machine says so. Levels ride with --autopilot, as a player would.
#
# usage: bench/window.sh BUILD_DIR [first|memory|fps|stats|headless]...   (all of them when none)
set -euo pipefail
build=${1:?usage: bench/window.sh BUILD_DIR [first|memory|fps|stats|headless]...}
shift
game=${GAME:-$build/cone-courier}
[ -x "$game" ] || { echo "no $game" >&2; exit 2; }
runs=${RUNS:-3}
levels=${LEVELS:-"Level1 Level2 Level3 Level4 Level5 Level6 Level7 Level8 Level9 Level10 Level11 Level12 Level13 Level14 Level15"}
scenes=${SCENES:-"Startup Menu VehicleSel LevelSelection Settings Store $levels"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(first memory fps stats headless)

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

# Runs the game RUNS times with the given arguments; each run's log is $work/log.N.
run() {
    local i
    rm -f "$work"/log.*
    for ((i = 1; i <= runs; i++)); do
        "$game" --prefs "$work/prefs.db" --log "$work/log.$i" "$@" \
            >/dev/null 2>&1 || true
    done
}

# Peak resident MiB of one run (median of RUNS).
peak() {
    local i
    for ((i = 1; i <= runs; i++)); do
        /usr/bin/time -f '%M' -o "$work/time" "$game" --prefs "$work/prefs.db" --log /dev/null \
            "$@" >/dev/null 2>&1 || true
        awk '{printf "%.0f\n", $1 / 1024}' "$work/time"
    done | median
}

echo "# $(date -u '+%F %H:%M') UTC; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "# $(glxinfo -B 2>/dev/null | grep -m1 'renderer string' || echo 'renderer unknown')"

for part in "${parts[@]}"; do
    case $part in
    first)
        # The first picture, and the second: a window's first frame may leave its scene out
        # (the overlay alone), the second draws it in full.
        # And the first frame of each later scene reached from the start-up screen in one
        # session on a cold cache: what the warm-up behind the first pictures did not compile.
        echo -e "scene\twarm_ms\tcold_ms\twarm_full_ms\tcold_full_ms\tcold_switched_ms"
        cache=$work/shader-cache
        shown() { grep -ho "$1 frame shown [0-9]*" "$work"/log.* | awk '{print $4}' | median; }
        for s in $scenes; do
            MESA_SHADER_CACHE_DIR=$cache run --scene "$s" --frames 3 --size 1280x720 # fills it
            MESA_SHADER_CACHE_DIR=$cache run --scene "$s" --frames 3 --size 1280x720
            warm=$(shown first) warmFull=$(shown second)
            MESA_SHADER_CACHE_DISABLE=true run --scene "$s" --frames 3 --size 1280x720
            cold=$(shown first) coldFull=$(shown second) switched=-
            if [ "$s" != Startup ]; then
                MESA_SHADER_CACHE_DISABLE=true run --scene Startup --switch-to "$s@3" \
                    --seconds 3.5 --size 1280x720
                switched=$(grep -ho "first frame of scene '$s' took [0-9]*" "$work"/log.* |
                           awk '{print $NF}' | median)
            fi
            echo -e "$s\t$warm\t$cold\t$warmFull\t$coldFull\t$switched"
        done
        ;;
    memory)
        echo -e "scene\tpeak_MiB_1280x720\tpeak_MiB_2400x1080"
        for s in Menu $levels; do
            ride=()
            [[ $s == Level* ]] && ride=(--autopilot)
            echo -e "$s\t$(peak --scene "$s" "${ride[@]}" --seconds 10 --size 1280x720)\t$(
                peak --scene "$s" "${ride[@]}" --seconds 10 --size 2400x1080)"
        done
        ;;
    fps)
        echo -e "scene\tquality\tfps"
        for s in Level1 Level15; do
            for q in low medium high; do
                run --scene "$s" --autopilot --seconds 12 --size 1280x720 --quality "$q" --fps
                # The first seconds load and warm up; the rest is riding.
                f=$(for l in "$work"/log.*; do
                        grep -o 'fps [0-9.]*' "$l" | awk 'NR > 3 {print $2}' | median
                    done | median)
                echo -e "$s\t$q\t$f"
            done
        done
        ;;
    stats)
        for s in $levels; do
            runs=1 run --scene "$s" --autopilot --seconds 20 --size 2400x1080 \
                --frame-stats "$work/stats.tsv"
            echo -e "$s\t$(grep -o 'frames .*' "$work/log.1" | tail -n 1)"
        done
        ;;
    headless)
        echo -e "scene\ttimes_real_time"
        for s in $levels; do
            for ((i = 1; i <= runs; i++)); do
                t0=$(date +%s.%N)
                "$game" --headless --prefs "$work/prefs.db" --log /dev/null --scene "$s" --autopilot --seconds 120 >/dev/null 2>&1 || true
                echo "120 / ($(date +%s.%N) - $t0)" | bc -l | awk '{printf "%.0f\n", $1}'
            done | echo -e "$s\t$(median)"
        done
        ;;
    *)
        echo "unknown part '$part'" >&2
        exit 2
        ;;
    esac
done
