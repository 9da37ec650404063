#!/usr/bin/env bash
# Installs the Debian packages a make target needs, skipping those already
# present. Uses sudo when not run as root.
#   install-deps.sh [--list] [GROUP...]   (run when none is named)
# --list prints the groups' packages, one a line, and installs nothing.
# Each group holds what its targets need on top of the groups it names:
#   run    building the default build (the window, recorders and savers of
#          both builds, the tests and benchmarks, whose configure needs
#          GoogleTest, Google Benchmark and Python) and running the window,
#          on X or, with Qt's Wayland platform, on a Wayland desktop; the
#          saver's Wayland side is built on libwayland-client and the
#          protocols' descriptions (Debian ships layer-shell's in
#          librust-wayland-protocols-dev), xkbcommon reads the keymap
#   test   make test and make check-sanitizers: every test's tools, the web
#          page's tests included, a headless sway with grim, wtype and
#          swayidle for the saver on Wayland (run, web)
#   web    make web and make run-web: the page, built by Debian's emscripten
#   fuzz   make fuzz: clang and libFuzzer (run)
#   lint   make lint (run)
#   bench  make bench, bench-screen, bench-saver: callgrind, and XScreenSaver's
#          ripples, rotzoomer (xscreensaver-data-extra), swirl and distort
#          beside the saver on a screen of Xvfb (run)
#   deb    make deb: debhelper, and the package's checkers (run)
#   graph  scripts/dependency-graph.sh: Graphviz (run)
set -euo pipefail

packages=()

add_group() {
  case $1 in
    run)
      packages+=(
        build-essential cmake ninja-build pkg-config python3
        qt6-base-dev qt6-wayland fonts-dejavu-extra
        libgtest-dev libgmock-dev libbenchmark-dev
        libgif-dev zlib1g-dev libx11-dev libxcb1-dev libxcb-shm0-dev libwebp-dev
        libwayland-dev libwayland-bin wayland-protocols librust-wayland-protocols-dev
        libxkbcommon-dev
      )
      ;;
    test)
      add_group run
      add_group web
      # ffmpeg is optional for vorlume-record (only --video needs it); the
      # tests use it. xscreensaver-data holds the settings descriptions the
      # saver's is checked against and the image helper; the daemon,
      # xscreensaver, runs the saver in a test. mate-backgrounds holds the
      # photograph of docs/recordings.
      packages+=(
        ffmpeg qt6-image-formats-plugins weston
        xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick
        desktop-file-utils appstream man-db librsvg2-bin
        mate-backgrounds xscreensaver-data xscreensaver
        chromium
        sway grim wtype swayidle
      )
      # The web tests install their driver with npm. A node that brings its
      # own npm conflicts with Debian's.
      if ! command -v npm >/dev/null; then
        packages+=(npm)
      fi
      ;;
    web)
      packages+=(cmake ninja-build python3 emscripten)
      ;;
    fuzz)
      add_group run
      packages+=(clang libfuzzer-14-dev)
      ;;
    lint)
      add_group run
      packages+=(clang-format clang-tidy)
      ;;
    bench)
      add_group run
      packages+=(valgrind xvfb xdotool x11-utils imagemagick xscreensaver-data
                 xscreensaver-data-extra mate-backgrounds linux-perf)
      ;;
    deb)
      add_group run
      packages+=(debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils)
      ;;
    graph)
      add_group run
      packages+=(graphviz)
      ;;
    *)
      echo "install-deps.sh: no group '$1' (groups: run test web fuzz lint bench deb graph)" >&2
      exit 2
      ;;
  esac
}

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
if [ $# -eq 0 ]; then
  set -- run
fi
for group in "$@"; do
  add_group "$group"
done

mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
