#!/usr/bin/env bash
# The whole game killed at random moments: a headless player plays steps on one profile and is
# killed with SIGKILL, ROUNDS times (NIBBORA_KILL_ROUNDS, default 8). After each
# kill the game starts on the profile: both stores open without a complaint, progress (stars,
# rescued count) only moves forward, and the records of a clear are all there or all absent (the
# star-reward counter is the sum of the stars).
#   tests/smoke/kill_game.sh NIBBORA_BINARY [ignored] [SOAK_PLAYER_BINARY]
set -euo pipefail
nibbora="$1"
player="${3:-$(dirname "$nibbora")/tools/soak/nibbora_soak}"
rounds="${NIBBORA_KILL_ROUNDS:-8}"
# The longest wait before a kill, in seconds (NIBBORA_KILL_SECONDS): a sanitized build plays slower.
longest="${NIBBORA_KILL_SECONDS:-3}"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
profile="$work/profile"
mkdir -m 700 "$profile"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# The sum of the values of keys matching a pattern in a prefs answer, or one key's value.
# A key not stored yet (nothing cleared so far) counts 0.
sum_of() { { grep -oE "\"$1\":-?[0-9]+" "$work/prefs.json" || true; } | awk -F: '{s += $2} END {print s + 0}'; }

stars_before=0
rescued_before=0
for round in $(seq 1 "$rounds"); do
  # Each round plays on from another of the first stages' steps, so that clears pile up.
  "$player" --profile "$profile" --plays 1000 --seed "$round" --start "$((RANDOM % 40))" >"$work/player.log" 2>&1 &
  pid=$!
  # Somewhere between 0.3 s and the longest wait in: during a start, a fill, a chain or a clear.
  sleep "$(awk -v r="$RANDOM" -v m="$longest" 'BEGIN {printf "%.2f", 0.3 + (r % 1000) / 1000 * (m - 0.3)}')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=

  echo '{"cmd":"prefs"}' | "$nibbora" --headless --profile "$profile" --script - >"$work/prefs.json" 2>"$work/log.txt" || {
    echo "round $round: the game did not start after the kill:"; cat "$work/log.txt"; exit 1; }
  if grep -qE 'corrupt|cannot be opened|cannot be written|refused|does not open' "$work/log.txt"; then
    echo "round $round: a store complained after the kill:"; cat "$work/log.txt"; exit 1
  fi
  grep -q '"ok":true' "$work/prefs.json" || { echo "round $round: no prefs answer"; cat "$work/prefs.json"; exit 1; }
  stars="$(sum_of 'Stage_[0-9]+_Star')"
  reward="$(sum_of StarReward)"
  rescued="$(sum_of TotalRescueStar)"
  echo "round $round: stars $stars, star reward $reward, rescued $rescued"
  [ "$stars" -ge "$stars_before" ] || { echo "round $round: stars went back from $stars_before to $stars"; exit 1; }
  [ "$rescued" -ge "$rescued_before" ] || { echo "round $round: rescued went back from $rescued_before"; exit 1; }
  [ "$reward" -eq "$stars" ] || { echo "round $round: a clear was saved in part (stars $stars, reward $reward)"; cat "$work/prefs.json"; exit 1; }
  stars_before="$stars"
  rescued_before="$rescued"
done
[ "$stars_before" -gt 0 ] || { echo "no step was ever cleared: the kills came too early to test anything"; exit 1; }
