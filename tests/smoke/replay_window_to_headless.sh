#!/usr/bin/env bash
# A play recorded in the real window (under Xvfb) replays headless to the same score, as does one
# recorded by the headless driver; a changed or cut-short replay is reported, not replayed.
#   tests/smoke/replay_window_to_headless.sh NIBBORA_BINARY [SCREENSHOT_CHECK_BINARY]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export SDL_AUDIODRIVER=dummy
exec /usr/bin/python3 "$here/../replay/replay_check.py" "$1"
