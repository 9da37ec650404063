#!/usr/bin/env bash
# Every recording under docs/ and the one command that makes it, so that the
# README, the test and a new recording cannot disagree.
#   record    makes them again into docs/
#   check     makes them into a temporary folder and compares them byte for
#             byte with docs/ (make test runs it: a change to any effect's
#             frames, in either build, or to how a picture is fitted, shows
#             here); also checks that every file in the folder is listed
#             below, and that the README shows the command of each recording
#             under docs/recordings
#   commands  prints the commands
# Usage: scripts/docs-recordings.sh record|check|commands [FOLDER...]
#   FOLDER: docs/gifs or docs/recordings alone (both when none is named).
#   BUILD_DIR: the build whose recorders run (build, in the source folder).
set -euo pipefail

# The photograph comes from Debian's package mate-backgrounds
# (scripts/install-deps.sh test installs it).
flower=/usr/share/backgrounds/mate/nature/YellowFlower.jpg

# FILE BUILD SCRIPT [OPTIONS...]; FILE's extension names its output option.
recordings=(
  "docs/gifs/fade1.gif first docs/scripts/fade1.txt"
  "docs/gifs/fade2.gif first docs/scripts/fade2.txt"
  "docs/gifs/fade3.gif first docs/scripts/fade3.txt"
  "docs/gifs/rotate.gif first docs/scripts/rotate.txt"
  "docs/gifs/distort.gif first docs/scripts/distort.txt"
  "docs/gifs/distort2.gif first docs/scripts/distort2.txt"
  "docs/gifs/ink.gif first docs/scripts/ink.txt"
  "docs/gifs/water.gif first docs/scripts/water.txt"
  "docs/gifs/water-second.gif second docs/scripts/water.txt"
  "docs/gifs/rain.gif first docs/scripts/rain.txt"
  "docs/gifs/rain-second.gif second docs/scripts/rain.txt"
  "docs/gifs/playwater.gif first docs/scripts/playwater.txt"
  "docs/gifs/playwater-second.gif second docs/scripts/playwater.txt"
  "docs/recordings/photo-rain.webp first docs/scripts/photo-rain.txt --picture $flower --scale 2"
  "docs/recordings/photo-playwater.webp first docs/scripts/photo-playwater.txt --picture $flower --scale 2"
)

action=${1:-}
shift || true
case $action in
  record | check | commands) ;;
  *)
    echo "usage: $0 record|check|commands [FOLDER...]" >&2
    exit 2
    ;;
esac
build_dir=$(realpath -m "${BUILD_DIR:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."
folders=("${@%/}")
if [[ ${#folders[@]} -eq 0 ]]; then
  folders=(docs/gifs docs/recordings)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The README's commands, each on one line, spaces squeezed.
readme_commands=$(sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' README.md | tr -s ' ')

failed=0
listed=()
for entry in "${recordings[@]}"; do
  read -r -a words <<<"$entry"
  file=${words[0]}
  build=${words[1]}
  script=${words[2]}
  options=("${words[@]:3}")
  [[ " ${folders[*]} " == *" $(dirname "$file") "* ]] || continue
  listed+=("$file")
  command="build/$build/vorlume-record ${options[*]}${options:+ }--${file##*.} $file $script"
  case $action in
    commands)
      echo "$command"
      continue
      ;;
    record) out=$file ;;
    check) out=$work/$(basename "$file") ;;
  esac
  if [[ $action == check && $file == docs/recordings/* ]] &&
    ! grep -qF -- "$command" <<<"$readme_commands"; then
    echo "README.md does not show the command that makes $file: $command" >&2
    failed=1
  fi
  if [[ " ${options[*]} " == *" $flower "* && ! -r $flower ]]; then
    echo "FAILED: $file needs $flower, from Debian's mate-backgrounds (scripts/install-deps.sh test installs it)" >&2
    failed=1
    continue
  fi
  if ! "$build_dir/$build/vorlume-record" "${options[@]}" "--${file##*.}" "$out" "$script"; then
    echo "FAILED: $file: $command" >&2
    failed=1
    continue
  fi
  if [[ $action == record ]]; then
    echo "recorded: $file"
  elif [[ ! -e $file ]]; then
    echo "MISSING: $file (scripts/docs-recordings.sh record makes it)" >&2
    failed=1
  elif cmp -s "$out" "$file"; then
    echo "same: $file"
  else
    from=$(cmp "$out" "$file" 2>&1 | grep -o 'byte [0-9]*' | head -n 1) || true
    echo "DIFFERS: $file, from ${from:-its start} on ($(stat -c %s "$out") bytes recorded today," \
      "$(stat -c %s "$file") in docs/): $command" >&2
    failed=1
  fi
done

if [[ $action == check ]]; then
  for folder in "${folders[@]}"; do
    for file in "$folder"/*; do
      [[ -e $file ]] || continue
      if [[ " ${listed[*]} " != *" $file "* ]]; then
        echo "NOT LISTED: $file is in no entry of scripts/docs-recordings.sh" >&2
        failed=1
      fi
    done
  done
fi
exit $failed
