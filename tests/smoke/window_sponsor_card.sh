#!/usr/bin/env bash
# The real window under Xvfb: retrying a step of stage 2 shows a sponsor card that blocks the
# buttons behind it and closes with its button; with --no-ads the same retry shows none.
#   tests/smoke/window_sponsor_card.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

cat >"$work/card.jsonl" <<SCRIPT
{"cmd":"start","stage":2,"step":8}
{"cmd":"until","flag":"isPlayable","value":true,"timeout":10}
{"cmd":"wait","seconds":1}
{"cmd":"tap","widget":"buttonPause"}
{"cmd":"tap","widget":"buttonPauseRetry"}
{"cmd":"wait","seconds":1}
{"cmd":"ads"}
{"cmd":"tap","widget":"buttonPause"}
{"cmd":"wait","seconds":3}
{"cmd":"screenshot","path":"$work/card.png"}
{"cmd":"tap","widget":"btnSponsorClose"}
{"cmd":"wait","seconds":0.5}
{"cmd":"ads"}
SCRIPT

for mode in ads no-ads; do
  extra=()
  [ "$mode" = no-ads ] && extra=(--no-ads)
  xvfb-run -a -s "-screen 0 720x1280x24" "$nibbora" --windowed --seed 1 --profile "$work/$mode" \
    "${extra[@]}" --script "$work/card.jsonl" >"$work/$mode.answers" 2>"$work/$mode.log" ||
    { echo "$mode: nibbora failed"; cat "$work/$mode.log"; exit 1; }
done

sed -n 7p "$work/ads.answers" | grep -q '"cardShown":true' || { echo "no card after the retry"; cat "$work/ads.answers"; exit 1; }
sed -n 8p "$work/ads.answers" | grep -q 'covered by .*objSponsorCard' || { echo "the card did not block the button"; exit 1; }
[ -s "$work/card.png" ] || { echo "no screenshot of the card"; exit 1; }
sed -n 13p "$work/ads.answers" | grep -q '"cardShown":false' || { echo "the close button did not close the card"; exit 1; }
sed -n 7p "$work/no-ads.answers" | grep -q '"isInitAd":false.*' || { echo "--no-ads: the network started"; exit 1; }
sed -n 7p "$work/no-ads.answers" | grep -q '"interstitial":0' || { echo "--no-ads: a card showed"; exit 1; }
echo "sponsor card: ok"
