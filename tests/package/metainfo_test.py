#!/usr/bin/env python3
"""The AppStream metadata software centres list Vorlume by.

    metainfo_test.py --source-dir S --version V

appstreamcli finds it valid (without the network); each screenshot's address
names a picture of the repository, of the size it states; its newest release
is the program's version V, and the Debian package's.
"""

import argparse
import os
import struct
import subprocess
import sys
from xml.etree import ElementTree

METAINFO = "app/resources/io.github.vorlume.Vorlume.metainfo.xml"
# The repository's files as the web serves them.
REPOSITORY_FILES = "https://raw.githubusercontent.com/vorlume/vorlume/main/"


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def problems(source_dir, version):
    path = os.path.join(source_dir, METAINFO)
    try:
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", path],
                                capture_output=True, text=True, timeout=60)
    except FileNotFoundError:
        return ["no appstreamcli: install Debian's appstream"]
    found = []
    if result.returncode != 0:
        found.append("appstreamcli validate: %s%s" % (result.stdout, result.stderr))
    component = ElementTree.parse(path).getroot()
    images = component.findall("screenshots/screenshot/image")
    if not images:
        found.append("no screenshot")
    for image in images:
        url = image.text.strip()
        if not url.startswith(REPOSITORY_FILES):
            found.append("%s is no file of the repository" % url)
            continue
        picture = os.path.join(source_dir, url[len(REPOSITORY_FILES):])
        if not os.path.isfile(picture):
            found.append("%s names %s, which is missing" % (url, picture))
            continue
        stated = (int(image.get("width", 0)), int(image.get("height", 0)))
        if png_size(picture) != stated:
            found.append("%s is %s, the metadata says %s" % (picture, png_size(picture), stated))
    releases = [r.get("version") for r in component.findall("releases/release")]
    if not releases or releases[0] != version:
        found.append("the newest release is %s, the program is %s" % (releases[:1], version))
    changelog = subprocess.run(
        ["dpkg-parsechangelog", "-l", os.path.join(source_dir, "debian/changelog"), "-S",
         "Version"], capture_output=True, text=True, timeout=60)
    if changelog.returncode != 0:
        found.append("dpkg-parsechangelog: %s" % changelog.stderr)
    elif changelog.stdout.strip() != version:
        found.append("the Debian package is %s, the program %s" % (changelog.stdout.strip(),
                                                                    version))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    found = problems(args.source_dir, args.version)
    for problem in found:
        print("FAIL metainfo: %s" % problem)
    if not found:
        print("ok metainfo")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
