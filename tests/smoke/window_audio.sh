#!/usr/bin/env bash
# The real window under Xvfb with the dummy audio driver (it mixes every sound, nobody hears it)
# plays a step with sound on: the clips are synthesised into the mixer, the play's music loops
# from the start, and a chain's sounds reach the effect players at their moments.
#   tests/smoke/window_audio.sh NIBBORA_BINARY
set -euo pipefail
nibbora="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "window_audio: $*"; cat "$work/answers.jsonl" "$work/log.txt" 2>/dev/null; exit 1; }

mkfifo "$work/commands"
: >"$work/answers.jsonl"
xvfb-run -a -s "-screen 0 720x1280x24" \
  "$nibbora" --windowed --seed 1 --stage 1 --step 2 --profile "$work/profile" --script - \
  <"$work/commands" >"$work/answers.jsonl" 2>"$work/log.txt" &
pid=$!
exec 3>"$work/commands"

# Sends one command and leaves its answer in $reply once it has come (at most 120 s).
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

ask '{"cmd":"until","flag":"isPlayable","value":true,"timeout":60}'
echo "$reply" | grep -q '"ok":true' || fail "the board never became playable"
grep -q 'clips synthesised' "$work/log.txt" || fail "the clips were not synthesised into the mixer"
ask '{"cmd":"audio"}'
echo "$reply" | grep -q '"music":"bgmMainGame"' || fail "the play's music does not sound: $reply"
echo "$reply" | grep -q '"musicLoop":true' || fail "the play's music does not loop: $reply"
echo "$reply" | grep -q '"isMusicOn":true' || fail "music is off on a fresh profile: $reply"

# Three touching balls of one colour, as in the chain smoke test.
ask '{"cmd":"wait","seconds":1.5}'
ask '{"cmd":"state"}'
chain="$(echo "$reply" | grep -o '"ballType":"[A-Za-z]*","bombType":"End","hp":[-0-9]*,"id":[0-9]*,"isDead":false,"isGlow":[a-z]*,"isItemBomb":false,"isMarked":false,"ufoType":"End","x":[-0-9.e]*,"y":[-0-9.e]*' |
  sed -E 's/"ballType":"([A-Za-z]*)".*"id":([0-9]*),.*"x":([-0-9.e]*),"y":([-0-9.e]*)/\1 \2 \3 \4/' |
  grep -E '^(Yellow|Green|Red|Puple|Blue) ' | awk '
  { colour[NR] = $1; id[NR] = $2; x[NR] = $3; y[NR] = $4 }
  function near(i, j) { return colour[i] == colour[j] && (x[i]-x[j])^2 + (y[i]-y[j])^2 <= 1.2 * 1.2 }
  END {
    for (a = 1; a <= NR; a++) for (b = 1; b <= NR; b++) if (b != a && near(a, b))
      for (c = 1; c <= NR; c++) if (c != a && c != b && near(b, c)) { print id[a] "," id[b] "," id[c]; exit }
  }' || true)"
[ -n "$chain" ] || fail "no three touching balls of one colour"
ask "{\"cmd\":\"chain\",\"balls\":[$chain]}"
echo "$reply" | grep -q '"ok":true' || fail "the chain was refused: $reply"
ask '{"cmd":"wait","seconds":0.6}'
ask '{"cmd":"audio"}'
for clip in ballCharSE lineSE ballSE0; do
  echo "$reply" | grep -q "\"clip\":\"$clip" || fail "no $clip after the chain: $reply"
done
echo "$reply" | grep -q '"player":"dropped"' && fail "an effect was dropped: $reply"
busy="$(echo "$reply" | grep -o '"effectPlayersBusy":[0-9]*' | cut -d: -f2)"
[ "${busy:-0}" -gt 0 ] || fail "no effect player is busy right after the chain: $reply"

exec 3>&-
set +e
wait "$pid"
code=$?
pid=""
set -e
[ "$code" -eq 0 ] || fail "nibbora exited with $code"
echo "window_audio: ok (chain [$chain], $busy effect players busy)"
