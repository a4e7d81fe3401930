#!/usr/bin/env bash
# The real window under Xvfb plays a scripted chain: once the board is playable the test reads
# the balls, picks three touching ones of one colour, chains them through the driver's pointer
# and checks that they linked, the score rose and the screen shows a real picture. The script is
# fed through a pipe because the balls to chain are only known once the heap has settled.
#   tests/smoke/window_chain.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
nibbora="$1"
check="${2:-$(dirname "$nibbora")/nibbora_screenshot_check}"
work="$(mktemp -d)"
pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "window_chain: $*"; cat "$work/answers.jsonl" "$work/log.txt" 2>/dev/null; exit 1; }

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
score() { grep -o '"score":[0-9]*' | sed -n '1s/.*://p'; }

ask '{"cmd":"until","flag":"isPlayable","value":true,"timeout":60}'
echo "$reply" | grep -q '"ok":true' || fail "the board never became playable"
ask '{"cmd":"wait","seconds":1.5}'
ask '{"cmd":"state"}'
state="$reply"
before="$(echo "$state" | score || true)"

# Plain coloured balls as "colour id x y", then a path a-b-c of one colour whose neighbours sit
# within linking reach (a little under the board's 1.3 units, as the heap still shifts).
balls="$(echo "$state" | grep -o '"ballType":"[A-Za-z]*","bombType":"End","hp":[-0-9]*,"id":[0-9]*,"isDead":false,"isGlow":[a-z]*,"isItemBomb":false,"isMarked":false,"ufoType":"End","x":[-0-9.e]*,"y":[-0-9.e]*' |
  sed -E 's/"ballType":"([A-Za-z]*)".*"id":([0-9]*),.*"x":([-0-9.e]*),"y":([-0-9.e]*)/\1 \2 \3 \4/' |
  grep -E '^(Yellow|Green|Red|Puple|Blue) ' || true)"
chain="$(echo "$balls" | awk '
  { colour[NR] = $1; id[NR] = $2; x[NR] = $3; y[NR] = $4 }
  function near(i, j) { return colour[i] == colour[j] && (x[i]-x[j])^2 + (y[i]-y[j])^2 <= 1.2 * 1.2 }
  END {
    for (a = 1; a <= NR; a++) for (b = 1; b <= NR; b++) if (b != a && near(a, b))
      for (c = 1; c <= NR; c++) if (c != a && c != b && near(b, c)) { print id[a] "," id[b] "," id[c]; exit }
  }')"
[ -n "$chain" ] || fail "no three touching balls of one colour in: $state"

ask "{\"cmd\":\"chain\",\"balls\":[$chain]}"
answer="$reply"
echo "chain [$chain]: $answer"
linked="$(echo "$answer" | grep -o '"linked":[0-9]*' | cut -d: -f2 || true)"
[ -n "$linked" ] && [ "$linked" -ge 3 ] || fail "the chain linked ${linked:-nothing}"
ask '{"cmd":"wait","seconds":2}'
ask '{"cmd":"state"}'
after="$(echo "$reply" | score || true)"
[ "${after:-0}" -gt "${before:-0}" ] || fail "the score did not rise ($before -> $after)"
ask "{\"cmd\":\"screenshot\",\"path\":\"$work/chain.png\"}"
echo "$reply" | grep -q '"ok":true' || fail "no screenshot"

# The input ends: the window closes and the run must end cleanly.
exec 3>&-
set +e
wait "$pid"
code=$?
pid=""
set -e
[ "$code" -eq 0 ] || fail "nibbora exited with $code"
"$check" "$work/chain.png" --min-fraction 0.01 --colour yellow=#FFCF33 --colour green=#79D84B
echo "window_chain: ok (score $before -> $after)"
