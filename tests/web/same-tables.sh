#!/usr/bin/env bash
# same-tables.sh NATIVE_PROGRAM WASM_SCRIPT: the start-up tables of the desktop
# and of the web page, entry for entry. Skips (77) where emscripten is absent.
set -euo pipefail
native=$1 wasm=$2
if [ ! -f "$wasm" ]; then
  if ! command -v emcmake >/dev/null; then
    echo "SKIP: emscripten is not installed"
    exit 77
  fi
  echo "$wasm was not built" >&2
  exit 1
fi
desktop=$("$native")
web=$(node "$wasm")
[ "$(wc -w <<<"$desktop")" -eq $((3 + 512 + 512 + 512)) ] || { echo "short table output" >&2; exit 1; }
if [ "$desktop" != "$web" ]; then
  diff <(tr ' ' '\n' <<<"$desktop") <(tr ' ' '\n' <<<"$web") | head -20 >&2
  exit 1
fi
echo "every table entry alike"
