#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vorlume need,
# and any further ones named as arguments (what a make target needs for itself),
# skipping those already present. Uses sudo when not run as root.
# ffmpeg is optional for vorlume-record (only --video needs it); the tests
# use it when it is there. clang and libFuzzer are for make fuzz.
# xscreensaver-data holds the settings descriptions the saver's is checked against
# and the image helper; the daemon, xscreensaver, runs the saver in a test.
# make bench-saver names xscreensaver-data-extra too: its peer rotzoomer.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-wayland fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev zlib1g-dev libx11-dev libxcb1-dev libxcb-shm0-dev
  libwebp-dev qt6-image-formats-plugins
  ffmpeg
  clang libfuzzer-14-dev clang-format clang-tidy
  xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick desktop-file-utils weston
  man-db librsvg2-bin
  valgrind
  mate-backgrounds
  xscreensaver-data xscreensaver
  emscripten chromium
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
