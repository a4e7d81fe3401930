#!/usr/bin/env bash
# The real window under Xvfb, started as a player starts it: with no options a fresh profile opens
# on the title, a touch shows the map with the first daily reward, and closing it on a first start
# plays stage 1 step 1; --stage goes
# straight into another step. Each run must end with exit code 0 once its script
# ends (a crash while the window, the scene and the script go away fails here), and a language
# code we do not have stops with a clear error before any window opens.
#   tests/smoke/window_play.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# Runs the window with a script; fails with the log unless it exits 0.
play() {
  local name="$1"
  shift
  set +e
  xvfb-run -a -s "-screen 0 720x1280x24" "$nibbora" --windowed --seed 1 "$@" \
    >"$work/$name.answers" 2>"$work/$name.log"
  local code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    echo "$name: nibbora exited with $code"; cat "$work/$name.log"; exit 1
  fi
}

cat >"$work/plain.jsonl" <<SCRIPT
{"cmd":"wait","seconds":4}
{"cmd":"menu"}
{"cmd":"tap","widget":"objTitleButton"}
{"cmd":"wait","seconds":3.5}
{"cmd":"menu"}
{"cmd":"tap","widget":"btnDailyRewardClose"}
{"cmd":"until","widget":"objGameTutorialFrame","active":true,"timeout":10}
{"cmd":"state"}
{"cmd":"prefs"}
{"cmd":"screenshot","path":"$work/plain.png"}
SCRIPT
play plain --profile "$work/profile" --script "$work/plain.jsonl"
if [ "$(grep -c '"ok":true' "$work/plain.answers")" -ne 10 ]; then
  echo "plain: expected ten ok answers"; cat "$work/plain.answers"; exit 1
fi
# The window opens on the title; a touch shows the map and the daily reward, whose close button
# plays the first step of a first start.
sed -n 2p "$work/plain.answers" | grep -q '"layer":"title"' || { echo "plain: no title"; cat "$work/plain.answers"; exit 1; }
sed -n 5p "$work/plain.answers" | grep -q '"layer":"menu"' || { echo "plain: no map"; cat "$work/plain.answers"; exit 1; }
sed -n 8p "$work/plain.answers" | grep -q '"stageNum":1[,}]' || { echo "plain: not stage 1"; exit 1; }
sed -n 8p "$work/plain.answers" | grep -q '"stepNum":1[,}]' || { echo "plain: not step 1"; exit 1; }
# The first start chose and stored a language in the one plain store the window also uses.
sed -n 9p "$work/plain.answers" | grep -q '"plain":{[^}]*"Language":[0-9]' || {
  echo "plain: no language stored"; sed -n 9p "$work/plain.answers"; exit 1; }
# Stage 1 step 1 opens with its lesson: a row of yellow creatures to link under the lesson card.
"$check" "$work/plain.png" --min-fraction 0.01 --colour yellow=#FFCF33

cat >"$work/step.jsonl" <<SCRIPT
{"cmd":"until","flag":"isPlayable","value":true,"timeout":10}
{"cmd":"state"}
SCRIPT
play step --profile "$work/profile" --stage 1 --step 2 --lang ko --script "$work/step.jsonl"
sed -n 2p "$work/step.answers" | grep -q '"stepNum":2[,}]' || { echo "step: not step 2"; cat "$work/step.answers"; exit 1; }

# Without a window manager nobody makes the window fullscreen: the game goes back to its window
# instead of drawing where nothing shows (the PNG is what the window shows).
cat >"$work/full.jsonl" <<SCRIPT
{"cmd":"wait","seconds":4}
{"cmd":"screenshot","path":"$work/full.png"}
SCRIPT
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" "$nibbora" --fullscreen --seed 1 --profile "$work/profile" \
  --script "$work/full.jsonl" >"$work/full.answers" 2>"$work/full.log"
code=$?
set -e
[ "$code" -eq 0 ] || { echo "full: nibbora exited with $code"; cat "$work/full.log"; exit 1; }
grep -q 'Fullscreen did not take effect' "$work/full.log" || { echo "full: no fallback"; cat "$work/full.log"; exit 1; }
size="$(od -An -tu1 -j16 -N8 "$work/full.png" | tr -s ' ' | sed 's/^ //')"
[ "$size" = "0 0 2 28 0 0 3 192" ] || { echo "full: picture is not the 540 x 960 window: $size"; exit 1; }

# With no display at all the window cannot open: a clear error and a non-zero exit, never an
# invisible game that runs for ever.
if env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$nibbora" --profile "$work/profile" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err"; then
  echo "no display: expected a non-zero exit"; exit 1
fi
grep -q -- '--headless' "$work/nodisplay.err" || { echo "no display: no clear error"; cat "$work/nodisplay.err"; exit 1; }

if "$nibbora" --lang xx >"$work/lang.out" 2>"$work/lang.err"; then
  echo "--lang xx: expected a non-zero exit"; exit 1
fi
grep -q -- '--lang' "$work/lang.err" || { echo "--lang xx: no clear error"; cat "$work/lang.err"; exit 1; }
echo "window_play: ok"
