#!/usr/bin/env python3
"""make install puts what a Linux desktop needs where it looks for it.

    install_test.py --build-dir B --first-record R1 --second-record R2 --ico ICO

Installs the build B into a fresh prefix (with a space in it, and under a
DESTDIR, as packagers do) and checks the programs, the recorders, the desktop
entry and the icon there.
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import TestFailure, check

# The builds differ in their water step, so rain tells them apart.
RAIN_SCRIPT = "click Rain\nframes 12\nclose\n"


def checksums(record, workdir):
    runtime = os.path.join(workdir, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    result = subprocess.run([record, "--checksums", "-"], input=RAIN_SCRIPT, text=True,
                            capture_output=True, env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                            timeout=120)
    check(result.returncode == 0, "%s failed: %s" % (record, result.stderr))
    return result.stdout


def desktop_entry(path):
    """The keys of each group of a desktop entry file."""
    groups, group = {}, None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                group = groups.setdefault(line[1:-1], {})
            elif "=" in line and group is not None:
                key, value = line.split("=", 1)
                group[key] = value
    return groups


def rgba(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True, timeout=60).stdout


def run(args):
    with tempfile.TemporaryDirectory(prefix="vorlume-install-") as workdir:
        destdir = os.path.join(workdir, "dest")
        prefix = "/opt/vorlume test"
        result = subprocess.run(["cmake", "--install", args.build_dir, "--prefix", prefix],
                                env=dict(os.environ, DESTDIR=destdir), capture_output=True,
                                text=True, timeout=300)
        check(result.returncode == 0, "cmake --install failed: %s" % result.stderr)
        root = destdir + prefix

        def installed(relative):
            path = os.path.join(root, relative)
            check(os.path.isfile(path), "%s was not installed" % relative)
            return path

        programs = {
            "bin/vorlume": None,
            "bin/vorlume-record": args.first_record,
            "libexec/vorlume/second/vorlume": None,
            "libexec/vorlume/second/vorlume-record": args.second_record,
        }
        for relative, built_record in programs.items():
            path = installed(relative)
            check(os.access(path, os.X_OK), "%s is not executable" % relative)
            if built_record:
                # Each recorder plays exactly as its own build does.
                check(checksums(path, workdir) == checksums(built_record, workdir),
                      "%s does not play as the build it came from" % relative)
        check(checksums(installed("bin/vorlume-record"), workdir) !=
              checksums(installed("libexec/vorlume/second/vorlume-record"), workdir),
              "both installed recorders are the same build")

        icon = installed("share/icons/hicolor/32x32/apps/vorlume.png")
        check(rgba(icon) == rgba(args.ico), "the installed icon is not the window's icon")

        entry_path = installed("share/applications/vorlume.desktop")
        validate = subprocess.run(["desktop-file-validate", entry_path], capture_output=True,
                                  text=True, timeout=60)
        check(validate.returncode == 0 and not validate.stdout.strip(),
              "desktop-file-validate: %s%s" % (validate.stdout, validate.stderr))
        entry = desktop_entry(entry_path)
        main = entry.get("Desktop Entry", {})
        check(main.get("Icon") == "vorlume", "the entry's icon is %r" % main.get("Icon"))
        check(main.get("Name") == "Vorlume", "the entry's name is %r" % main.get("Name"))
        # Exec names the installed programs, as the prefix given at install time has them.
        for group, relative in (("Desktop Entry", "bin/vorlume"),
                                ("Desktop Action second-build",
                                 "libexec/vorlume/second/vorlume")):
            command = shlex.split(entry.get(group, {}).get("Exec", ""))
            check(command == [os.path.join(prefix, relative)],
                  "%s runs %r, not the installed %s" % (group, command, relative))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--first-record", required=True)
    parser.add_argument("--second-record", required=True)
    parser.add_argument("--ico", required=True)
    args = parser.parse_args()
    try:
        run(args)
    except TestFailure as failure:
        print("FAIL install: %s" % failure)
        return 1
    print("ok install")
    return 0


if __name__ == "__main__":
    sys.exit(main())
