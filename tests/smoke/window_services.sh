#!/usr/bin/env bash
# The games service in the real window under Xvfb: one profile signs in with the service
# buttons, saves its gold to a shared cloud directory and shows the stage board; a second
# profile on the same cloud directory signs in, loads the save and has that gold.
#   tests/smoke/window_services.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

play() {
  local name="$1"
  shift
  set +e
  xvfb-run -a -s "-screen 0 720x1280x24" "$nibbora" --windowed --seed 1 --cloud "$work/cloud" "$@" \
    >"$work/$name.answers" 2>"$work/$name.log"
  local code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    echo "$name: nibbora exited with $code"; cat "$work/$name.log"; exit 1
  fi
  if grep -q '"ok":false' "$work/$name.answers"; then
    echo "$name: a command failed"; cat "$work/$name.answers"; exit 1
  fi
}

cat >"$work/save.jsonl" <<SCRIPT
{"cmd":"wait","seconds":2}
{"cmd":"grant","gold":777}
{"cmd":"service","button":"options"}
{"cmd":"service","button":"login"}
{"cmd":"wait","seconds":1.5}
{"cmd":"service","button":"save"}
{"cmd":"wait","seconds":1.5}
{"cmd":"tap","widget":"btnServiceSaveFinishOK"}
{"cmd":"service","button":"leaderboards"}
{"cmd":"wait","seconds":0.5}
{"cmd":"service","button":"boardStage"}
{"cmd":"wait","seconds":1}
{"cmd":"screenshot","path":"$work/board.png"}
{"cmd":"services"}
SCRIPT
play save --profile "$work/a" --script "$work/save.jsonl"
tail -1 "$work/save.answers" | grep -q '"signedIn":true' || { echo "save: not signed in"; exit 1; }
tail -1 "$work/save.answers" | grep -q '"savedGame":{"day"' || { echo "save: nothing saved"; tail -1 "$work/save.answers"; exit 1; }
# The overlay's panel and the chosen tab's yellow.
"$check" "$work/board.png" --min-fraction 0.002 --colour panel=#362B85 --colour chosenTab=#FFC629

cat >"$work/load.jsonl" <<SCRIPT
{"cmd":"wait","seconds":2}
{"cmd":"service","button":"options"}
{"cmd":"service","button":"login"}
{"cmd":"wait","seconds":2.5}
{"cmd":"service","button":"load"}
{"cmd":"frames","n":2}
{"cmd":"service","button":"loadConfirm"}
{"cmd":"wait","seconds":1.5}
{"cmd":"profile"}
{"cmd":"services"}
SCRIPT
play load --profile "$work/b" --script "$work/load.jsonl"
grep -q '"gold":777' "$work/load.answers" || { echo "load: the saved gold did not arrive"; cat "$work/load.answers"; exit 1; }
tail -1 "$work/load.answers" | grep -q '"isLoadFinishShown":true' || { echo "load: no finish panel"; exit 1; }
tail -1 "$work/load.answers" | grep -q '"errorPopups":0' || { echo "load: an error popup"; exit 1; }
echo "window services: ok"
