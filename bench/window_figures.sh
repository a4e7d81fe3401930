#!/usr/bin/env bash
# Measures the window as a player leaves it running, under Xvfb: peak memory (VmHWM) of a play,
# CPU of all threads while a play sits paused and while its result panel shows, and the time
# from launch to the first interactive frame, cold (no art cache) and warm.
#   bench/window_figures.sh NIBBORA_BINARY [WIDTHxHEIGHT [--fullscreen]]
# Prints one line per figure. The CPU figures are CPU seconds over wall seconds (1.0 = one core).
set -euo pipefail
nibbora="$1"
size="${2:-540x960}"
mode="${3:---windowed}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_CACHE_HOME="$work/cache"
ticks="$(getconf CLK_TCK)"

cpu_of() { # utime + stime of every thread, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}
wait_for() { # a file the script writes as a marker
  for _ in $(seq 1 2400); do [ -e "$1" ] && return 0; sleep 0.05; done
  echo "timed out waiting for $1" >&2; return 1
}
# Runs the game with a script under its own X server; sets $pid.
launch() {
  local name="$1"; shift
  local width="${size%x*}" height="${size#*x}"
  xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$nibbora" "$mode" --seed 1 --profile "$work/$name" \
    "$@" >"$work/$name.answers" 2>"$work/$name.log" &
  launcher=$!
  for _ in $(seq 1 200); do
    pid="$(pgrep -P "$launcher" -x "$(basename "$nibbora")" || true)"
    [ -n "$pid" ] && break
    sleep 0.05
  done
}
# CPU share (all threads) between two markers of a running game.
idle_between() {
  wait_for "$1"; local a; a="$(cpu_of "$pid")"; local t0; t0="$(date +%s.%N)"
  wait_for "$2"; local b; b="$(cpu_of "$pid")"; local t1; t1="$(date +%s.%N)"
  awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v k="$ticks" 'BEGIN{printf "%.1f %% of a core\n", 100*(b-a)/k/(t1-t0)}'
}

# [SECTION] Idle: a paused play, then the result panel of a lost play
cat >"$work/idle.jsonl" <<SCRIPT
{"cmd":"start","stage":1,"step":2}
{"cmd":"until","flag":"isPlayable","value":true,"timeout":20}
{"cmd":"tap","widget":"buttonPause"}
{"cmd":"wait","seconds":1}
{"cmd":"screenshot","path":"$work/paused-a.png"}
{"cmd":"wait","seconds":8}
{"cmd":"screenshot","path":"$work/paused-b.png"}
{"cmd":"key","key":"back"}
{"cmd":"wait","seconds":1}
{"cmd":"state"}
SCRIPT
launch idle --script "$work/idle.jsonl"
echo "paused play, CPU (all threads): $(idle_between "$work/paused-a.png" "$work/paused-b.png")"
wait "$launcher" || true

# [SECTION] Idle: the continue offer and the game-over panel of a time step run out
cat >"$work/result.jsonl" <<SCRIPT
{"cmd":"start","stage":5,"step":2}
{"cmd":"until","widget":"buttonGiveUp","active":true,"timeout":90}
{"cmd":"wait","seconds":2}
{"cmd":"screenshot","path":"$work/offer-a.png"}
{"cmd":"wait","seconds":8}
{"cmd":"screenshot","path":"$work/offer-b.png"}
{"cmd":"tap","widget":"buttonGiveUp"}
{"cmd":"wait","seconds":3}
{"cmd":"screenshot","path":"$work/over-a.png"}
{"cmd":"wait","seconds":8}
{"cmd":"screenshot","path":"$work/over-b.png"}
SCRIPT
launch result --script "$work/result.jsonl"
echo "continue offer, CPU (all threads): $(idle_between "$work/offer-a.png" "$work/offer-b.png")"
echo "game-over panel, CPU (all threads): $(idle_between "$work/over-a.png" "$work/over-b.png")"
wait "$launcher" || true

# [SECTION] Memory: peak of a play with chains (read before the game exits)
cat >"$work/mem.jsonl" <<SCRIPT
{"cmd":"start","stage":1,"step":2}
{"cmd":"until","flag":"isPlayable","value":true,"timeout":20}
{"cmd":"wait","seconds":4}
{"cmd":"screenshot","path":"$work/mem-a.png"}
{"cmd":"wait","seconds":2}
SCRIPT
launch mem --script "$work/mem.jsonl"
wait_for "$work/mem-a.png"
echo "memory of a play at $size (warm cache): $(awk '/VmHWM/{printf "peak %.0f MB", $2/1024} /VmRSS/{printf ", now %.0f MB", $2/1024}' "/proc/$pid/status")"
wait "$launcher" || true


# [SECTION] Start-up: launch to the first interactive frame, cold and warm
cat >"$work/start.jsonl" <<SCRIPT
{"cmd":"frames","n":2}
{"cmd":"screenshot","path":"$work/start.png"}
SCRIPT
for run in cold warm; do
  [ "$run" = cold ] && rm -rf "$XDG_CACHE_HOME"
  rm -f "$work/start.png"
  t0="$(date +%s.%N)"
  launch "start-$run" --script "$work/start.jsonl"
  wait_for "$work/start.png"
  t1="$(date +%s.%N)"
  wait "$launcher" || true
  echo "start-up to the first frame, $run: $(sed -n 's/.*First frame \([0-9.]*\) s after start.*/\1 s/p' "$work/start-$run.log")"

done
