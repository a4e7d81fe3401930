#!/usr/bin/env bash
# Real X input in the window under Xvfb: the O key opens the service buttons over the title, a
# mouse click on the login button signs in while the title under the panel stays untouched, a
# click on the leaderboards button opens the overlay, and a click on the board through the open
# overlay during a play presses no ball.
#   tests/smoke/window_service_click.sh NIBBORA_BINARY
set -euo pipefail
nibbora="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
command -v xdotool >/dev/null || { echo "window_service_click: xdotool is missing (scripts/deps)"; exit 1; }

# Everything below runs inside one X server, so xdotool talks to the game's window.
cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
nibbora="$1"
work="$2"
pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
fail() { echo "window_service_click: $*"; cat "$work/answers.jsonl" "$work/log.txt" 2>/dev/null; exit 1; }

mkfifo "$work/commands"
: >"$work/answers.jsonl"
"$nibbora" --windowed --seed 1 --profile "$work/profile" --cloud "$work/cloud" --script - \
  <"$work/commands" >"$work/answers.jsonl" 2>"$work/log.txt" &
pid=$!
exec 3>"$work/commands"

sent=0
ask() {
  echo "$1" >&3
  sent=$((sent + 1))
  for _ in $(seq 1200); do
    if [ "$(wc -l <"$work/answers.jsonl")" -ge "$sent" ]; then
      reply="$(sed -n "${sent}p" "$work/answers.jsonl")"
      return
    fi
    kill -0 "$pid" 2>/dev/null || fail "nibbora ended before answering $1"
    sleep 0.1
  done
  fail "no answer to $1"
}

ask '{"cmd":"wait","seconds":4}'
window="$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)"
[ -n "$window" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window" || true

# Canvas units (720 x 1280, origin at the centre, y up) to window pixels, letterboxed to fit.
click() {
  local x y
  read -r x y < <(awk -v cx="$1" -v cy="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 720; if (h / 1280 < s) s = h / 1280; printf "%d %d\n", w / 2 + cx * s, h / 2 - cy * s }')
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

ask '{"cmd":"menu"}'
echo "$reply" | grep -q '"titleButton":true' || fail "the title is not waiting for a touch"
xdotool key --window "$window" o
ask '{"cmd":"wait","seconds":0.5}'
ask '{"cmd":"ui","name":"objServiceButtons"}'
echo "$reply" | grep -q '"active":true' || fail "the O key did not open the service buttons"

click 0 200 # the login button
ask '{"cmd":"wait","seconds":1.5}'
ask '{"cmd":"services"}'
echo "$reply" | grep -q '"signedIn":true' || fail "the click on the login button did not sign in"
ask '{"cmd":"menu"}'
echo "$reply" | grep -q '"layer":"title"' || fail "the title under the panel took the click"

click 0 -60 # leaderboards
ask '{"cmd":"wait","seconds":1}'
ask '{"cmd":"services"}'
echo "$reply" | grep -q '"overlay":"Leaderboards"' || fail "the click did not open the leaderboards"
click 290 540 # the overlay's close button
ask '{"cmd":"wait","seconds":0.5}'
ask '{"cmd":"services"}'
echo "$reply" | grep -q '"overlay":"None"' || fail "the close button did not close the overlay"

# A play with the achievements open over it: a click on the board is the overlay's.
ask '{"cmd":"start","stage":1,"step":1}'
ask '{"cmd":"until","flag":"isPlayable","value":true,"timeout":20}'
echo "$reply" | grep -q '"ok":true' || fail "the play never became playable"
ask '{"cmd":"wait","seconds":1.5}'
ask '{"cmd":"service","button":"achievements"}'
ask '{"cmd":"wait","seconds":0.5}'
xdotool mousemove --window "$window" "$((WIDTH / 2))" "$((HEIGHT / 2))" mousedown 1
ask '{"cmd":"frames","n":6}'
ask '{"cmd":"state"}'
echo "$reply" | grep -q '"isTouched":false' || fail "the board read a press under the overlay"
xdotool mouseup 1
ask '{"cmd":"frames","n":2}'
echo "window service click: ok"
INNER

set +e
xvfb-run -a -s "-screen 0 720x1280x24" bash "$work/inner.sh" "$nibbora" "$work"
code=$?
set -e
exit "$code"
