#!/usr/bin/env bash
# The real window under Xvfb: the demo runs for three seconds, then its screenshot must be a real
# picture showing all five creature colours.
#   tests/smoke/window_demo.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/script.jsonl" <<SCRIPT
{"cmd":"wait","seconds":3}
{"cmd":"screenshot","path":"$work/demo.png"}
SCRIPT

export SDL_AUDIODRIVER=dummy
# A fixed seed, so a failure can be replayed.
xvfb-run -a -s "-screen 0 720x1280x24" \
  "$nibbora" --demo --windowed --seed 1 --profile "$work/profile" --script "$work/script.jsonl" \
  >"$work/answers.jsonl" 2>"$work/log.txt" || {
  echo "nibbora failed:"; cat "$work/log.txt"; exit 1; }

cat "$work/answers.jsonl"
if [ "$(grep -c '"ok":true' "$work/answers.jsonl")" -ne 2 ]; then
  echo "expected two ok answers"; cat "$work/log.txt"; exit 1
fi
# The five creature colours of the art (tools/art/artlib/creatures.py), each on at least 1 % of
# the screen.
"$check" "$work/demo.png" --min-fraction 0.01 \
  --colour yellow=#FFCF33 --colour green=#79D84B --colour red=#FF5F6E --colour purple=#B77DFF --colour blue=#48B4FF
