#!/usr/bin/env bash
# The headless screen: the demo's offscreen screenshot, drawn by the software renderer through
# the same drawing code as the window, must show the container with all five creature colours.
#   tests/smoke/headless_demo.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/script.jsonl" <<SCRIPT
{"cmd":"wait","seconds":3}
{"cmd":"screenshot","path":"$work/demo.png"}
{"cmd":"screenshot","path":"$work/missing/folder/demo.png"}
SCRIPT

SDL_AUDIODRIVER=dummy "$nibbora" --headless --demo --seed 1 --profile "$work/profile" --script "$work/script.jsonl" \
  >"$work/answers.jsonl" 2>"$work/log.txt" || { echo "nibbora failed:"; cat "$work/log.txt"; exit 1; }

cat "$work/answers.jsonl"
# Two good answers, then a clear error for the folder that is not there.
[ "$(sed -n 1p "$work/answers.jsonl")" = '{"frames":180,"ok":true,"seconds":3.0}' ]
grep -q '"ok":true' <(sed -n 2p "$work/answers.jsonl")
sed -n 3p "$work/answers.jsonl" | grep -q '"error":"no folder .*"ok":false'
"$check" "$work/demo.png" --min-fraction 0.01 \
  --colour yellow=#FFCF33 --colour green=#79D84B --colour red=#FF5F6E --colour purple=#B77DFF --colour blue=#48B4FF
