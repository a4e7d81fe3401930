#!/usr/bin/env bash
# The committed art is the generator's output: running it over a copy of content/art changes
# nothing (a picture added or edited by hand would be lost or undone the next time it runs).
#   tools/art/check_tree.sh [PYTHON]
set -euo pipefail
python="${1:-python3}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/content/art" "$work/art"
"$python" "$root/tools/art/gen_art.py" --out "$work/art" >/dev/null
if ! diff -r "$root/content/art" "$work/art"; then
  echo "content/art differs from what tools/art/gen_art.py writes: change the generator, then run it"
  exit 1
fi
