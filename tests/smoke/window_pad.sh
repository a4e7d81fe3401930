#!/usr/bin/env bash
# The real window under Xvfb on a 1280 x 800 screen, played with the pad alone: A on the title
# opens the map, a push shows the focus ring, A (pressed until the play runs) starts the ready
# step, Start pauses, the d-pad walks the pause panel to its home button and A goes back to the
# map. The answers name the focused buttons; the screenshot of the pause panel is a real picture.
#   tests/smoke/window_pad.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# A first start takes the day's reward from the title (and plays 1-1 at once): that run goes by
# the driver, so the pad's run below opens on the map as any later start does.
cat >"$work/first.jsonl" <<SCRIPT
{"cmd":"wait","seconds":5}
{"cmd":"tap","widget":"objTitleButton"}
{"cmd":"until","widget":"btnDailyRewardClose","active":true,"timeout":10}
{"cmd":"wait","seconds":1}
{"cmd":"tap","widget":"btnDailyRewardClose"}
{"cmd":"until","flag":"isGameMode","value":true,"timeout":10}
SCRIPT
xvfb-run -a -s "-screen 0 1280x800x24" "$nibbora" --windowed --seed 1 --profile "$work/profile" \
  --script "$work/first.jsonl" >"$work/first.answers" 2>"$work/first.log" ||
  { echo "window_pad: the first start failed"; cat "$work/first.answers" "$work/first.log"; exit 1; }
grep -q '"ok":false' "$work/first.answers" &&
  { echo "window_pad: the first start was refused"; cat "$work/first.answers"; exit 1; }

pad() { echo "{\"cmd\":\"pad\",\"button\":\"$1\",\"down\":true}"; echo "{\"cmd\":\"pad\",\"button\":\"$1\",\"down\":false}"; }
{
  echo '{"cmd":"wait","seconds":5}'
  pad a
  echo '{"cmd":"wait","seconds":2.5}'
  pad down
  echo '{"cmd":"state"}'
  for _ in 1 2 3; do
    pad a
    echo '{"cmd":"wait","seconds":3}'
  done
  echo '{"cmd":"until","flag":"isPlayable","value":true,"timeout":10}'
  pad start
  echo '{"cmd":"wait","seconds":1}'
  pad down
  pad down
  pad right
  echo '{"cmd":"state"}'
  echo "{\"cmd\":\"screenshot\",\"path\":\"$work/pause.png\"}"
  pad a
  echo '{"cmd":"wait","seconds":3}'
  echo '{"cmd":"menu"}'
} >"$work/pad.jsonl"

set +e
xvfb-run -a -s "-screen 0 1280x800x24" "$nibbora" --windowed --seed 1 --profile "$work/profile" \
  --script "$work/pad.jsonl" >"$work/answers" 2>"$work/log"
code=$?
set -e
fail() { echo "window_pad: $*"; cat "$work/answers" "$work/log"; exit 1; }
[ "$code" -eq 0 ] || fail "nibbora exited with $code"
states="$(grep '"focus"' "$work/answers")"
echo "$states" | sed -n 1p | grep -q '"widget":"buttonStartGame"' || fail "no focus on the map's play button"
echo "$states" | sed -n 2p | grep -q '"widget":"buttonPauseBack"' || fail "the d-pad did not reach the pause panel's home button"
echo "$states" | sed -n 2p | grep -q '"isGameMode":true' || fail "A did not start the step"
tail -n 1 "$work/answers" | grep -q '"layer":"menu"' || fail "home did not lead back to the map"
"$check" "$work/pause.png"
echo "window_pad: ok"
