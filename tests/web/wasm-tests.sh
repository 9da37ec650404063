#!/usr/bin/env bash
# wasm-tests.sh SCRIPT: runs a test program built by emscripten under node.
# Skips (77) where the web setup could not build it: no emscripten or no
# chromium, which the setup needs.
set -euo pipefail
script=$1
if [ ! -f "$script" ]; then
  if ! command -v emcmake >/dev/null || [ ! -x /usr/bin/chromium ]; then
    echo "SKIP: emscripten or chromium is not installed"
    exit 77
  fi
  echo "$script was not built" >&2
  exit 1
fi
exec node "$script"
