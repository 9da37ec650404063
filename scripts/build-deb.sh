#!/usr/bin/env bash
# Builds the Debian package with debhelper: build-deb.sh DEB_DIR.
# The tracked files (and new ones not ignored) are copied to
# DEB_DIR/vorlume-VERSION, so that debhelper's files stay out of the source
# folder and dpkg-buildpackage puts the package in DEB_DIR, the copy's
# parent. DEB_JOBS sets the build's parallel jobs (all processors).
set -euo pipefail
deb_dir=${1:?usage: build-deb.sh DEB_DIR}
cd "$(dirname "$0")/.."

for tool in git dpkg-buildpackage dh; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-deb.sh: $tool is missing (scripts/install-deps.sh deb installs it)" >&2
    exit 1
  fi
done
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "build-deb.sh: $(pwd) is not a git checkout: the package is built from its files" >&2
  exit 1
fi

version=$(dpkg-parsechangelog -S Version)
source_copy=$deb_dir/vorlume-$version
rm -rf "$source_copy"
mkdir -p "$source_copy"
rm -f "$deb_dir"/vorlume_"$version"_* "$deb_dir"/vorlume-dbgsym_"$version"_*
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    # A tracked file deleted in the work tree stays out.
    [[ -e $file || -L $file ]] && printf '%s\0' "$file"
  done |
  tar --null --files-from=- -cf - | tar -xf - -C "$source_copy"

(cd "$source_copy" && dpkg-buildpackage -b -us -uc -j"${DEB_JOBS:-$(nproc)}")
echo "built: $deb_dir/vorlume_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
