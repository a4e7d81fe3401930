#!/usr/bin/env bash
# The window's renderer under Xvfb, whose OpenGL (when there is one) is Mesa's CPU rasteriser:
# the game draws with SDL's software renderer instead, and the picture is a real one; a renderer
# named in SDL_RENDER_DRIVER is still the one used.
#   tests/smoke/window_renderer.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

run() {
  local name="$1"
  cat >"$work/$name.jsonl" <<SCRIPT
{"cmd":"until","flag":"isPlayable","value":true,"timeout":30}
{"cmd":"wait","seconds":1}
{"cmd":"screenshot","path":"$work/$name.png"}
SCRIPT
  xvfb-run -a -s "-screen 0 720x1280x24" "$nibbora" --windowed --seed 1 --stage 1 --step 2 \
    --profile "$work/profile-$name" --script "$work/$name.jsonl" >"$work/$name.answers" 2>"$work/$name.log" || {
    echo "$name: nibbora failed"; cat "$work/$name.log"; exit 1; }
}

run auto
if ! grep -q "OpenGL here is drawn on the CPU" "$work/auto.log"; then
  # No OpenGL at all on this machine: SDL falls back on software drawing by itself.
  echo "no OpenGL under Xvfb here; only the picture is checked"
  "$check" "$work/auto.png" --min-fraction 0.01 --colour yellow=#FFCF33 --colour blue=#48B4FF
  exit 0
fi
grep -q "renderer software" "$work/auto.log" || { echo "auto: not the software renderer"; cat "$work/auto.log"; exit 1; }
"$check" "$work/auto.png" --min-fraction 0.01 --colour yellow=#FFCF33 --colour blue=#48B4FF

SDL_RENDER_DRIVER=opengl run named
grep -q "renderer opengl" "$work/named.log" || { echo "named: SDL_RENDER_DRIVER=opengl was not used"; cat "$work/named.log"; exit 1; }
if grep -q "OpenGL here is drawn on the CPU" "$work/named.log"; then
  echo "named: the probe overrode the player's choice"; exit 1
fi
"$check" "$work/named.png" --min-fraction 0.01 --colour yellow=#FFCF33 --colour blue=#48B4FF
