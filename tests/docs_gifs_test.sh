#!/usr/bin/env bash
# The README's GIFs are what the recorder makes of docs/scripts today, byte
# for byte: a change that alters any frame of any effect, in either build,
# shows here. NAME-second.gif comes from the second build and NAME.txt.
# Usage: docs_gifs_test.sh FIRST_RECORDER SECOND_RECORDER SOURCE_DIR
set -euo pipefail
first=$1
second=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for gif in "$source_dir"/docs/gifs/*.gif; do
  name=$(basename "$gif" .gif)
  recorder=$first
  if [[ $name == *-second ]]; then
    recorder=$second
    name=${name%-second}
  fi
  "$recorder" --gif "$work/out.gif" "$source_dir/docs/scripts/$name.txt"
  if cmp -s "$work/out.gif" "$gif"; then
    echo "same: $(basename "$gif")"
  else
    echo "DIFFERS: $(basename "$gif")" >&2
    failed=1
  fi
done
exit $failed
