#!/usr/bin/env python3
"""make install puts what a Linux desktop needs where it looks for it.

    install_test.py --build-dir B --first-record R1 --second-record R2 --ico ICO --licence L

Installs the build B into a fresh prefix (with a space in it, and under a
DESTDIR, as packagers do) and checks the programs, the recorders, the desktop
entry, the icon, the licence and the saver there.
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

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


def identify(path):
    """Width, height and whether the picture has an alpha channel."""
    out = subprocess.run(["identify", "-format", "%w %h %A", path], check=True,
                         capture_output=True, text=True, timeout=60).stdout.split()
    return int(out[0]), int(out[1]), out[2].lower() not in ("undefined", "false")


def pixel(path, x, y):
    """(r, g, b, a) of one pixel."""
    data = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
                           "rgba:-"], check=True, capture_output=True, timeout=60).stdout
    return tuple(data[:4])


def check_launcher_icons(installed, workdir):
    """The launcher's icons: each size as named, the design's round pool on a
    transparent ground with the white drop in the middle, and the SVG drawing
    the same picture as the largest PNG."""
    for side in (48, 128, 256):
        path = installed("share/icons/hicolor/%dx%d/apps/vorlume.png" % (side, side))
        width, height, alpha = identify(path)
        check((width, height) == (side, side), "the %d-pixel icon is %dx%d" % (side, width, height))
        check(alpha, "the %d-pixel icon has no transparency" % side)
        check(pixel(path, 0, 0)[3] == 0, "the %d-pixel icon's corner is not transparent" % side)
        check(pixel(path, side // 2, side // 2) == (255, 255, 255, 255),
              "the %d-pixel icon has no white drop in its middle" % side)
        r, g, b, a = pixel(path, side // 2, side // 20)  # the dark rim at the top
        check(a == 255 and b > r and b > g and b < 160,
              "the %d-pixel icon's rim is %r, not deep blue" % (side, (r, g, b, a)))
    svg = installed("share/icons/hicolor/scalable/apps/vorlume.svg")
    rendered = os.path.join(workdir, "svg.png")
    subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", svg, "-o", rendered], check=True,
                   timeout=60)
    png = installed("share/icons/hicolor/256x256/apps/vorlume.png")
    result = subprocess.run(["compare", "-metric", "RMSE", rendered, png, "null:"],
                            capture_output=True, text=True, timeout=60)
    difference = float(result.stderr.split("(")[1].split(")")[0])
    check(difference < 0.03, "the SVG differs from the 256-pixel icon by %.3f RMSE" % difference)


def check_manuals(installed, root):
    """man finds both manuals under the prefix by name, and they format cleanly."""
    pages = {}
    for name in ("vorlume", "vorlume-record"):
        installed("share/man/man1/%s.1" % name)
        result = subprocess.run(["man", "--warnings", name], capture_output=True, text=True,
                                timeout=60, env=dict(os.environ, MANWIDTH="200",
                                                     MANPATH=os.path.join(root, "share/man")))
        check(result.returncode == 0 and not result.stderr.strip(),
              "man %s: %s" % (name, result.stderr))
        check(result.stdout.startswith(name.upper() + "(1)") and "SYNOPSIS" in result.stdout,
              "man %s shows %r" % (name, result.stdout[:200]))
        pages[name] = result.stdout
    record = pages["vorlume-record"]
    # Every option the program knows is in its manual.
    usage = subprocess.run([installed("bin/vorlume-record"), "--help"], capture_output=True,
                           text=True, timeout=60).stdout
    for option in sorted(set(word.strip("[],") for word in usage.split()
                             if word.strip("[],").startswith("--"))):
        check(option.split("=")[0] in record, "the manual does not describe %s" % option)


# Debian's xscreensaver-data: the descriptions the settings dialog reads.
DEBIAN_DESCRIPTIONS = "/usr/share/xscreensaver/config"


def description_vocabulary():
    """Each element of Debian's descriptions with every attribute it takes there."""
    vocabulary = {}
    for name in sorted(os.listdir(DEBIAN_DESCRIPTIONS)):
        if name.endswith(".xml"):
            for element in ElementTree.parse(os.path.join(DEBIAN_DESCRIPTIONS, name)).iter():
                vocabulary.setdefault(element.tag, set()).update(element.attrib)
    return vocabulary


def description_commands(root):
    """The option sets the settings dialog can give the program: every
    option of a select or boolean, every number at its ends and default, and
    a folder for a file."""
    commands = []
    for element in root.iter():
        if element.tag in ("command", "option", "boolean") and "arg-set" in element.attrib:
            commands.append(element.get("arg-set"))
        elif element.tag == "command":
            commands.append(element.get("arg"))
        elif element.tag == "number":
            commands += [element.get("arg").replace("%", element.get(value))
                         for value in ("low", "high", "default")]
        elif element.tag == "file":
            commands.append(element.get("arg").replace("%", "/tmp"))
    return commands


def check_saver(installed, root, prefix):
    """The saver where XScreenSaver looks for it, its settings description in
    the dialog's format taking only options the program takes, its desktop
    entry and its manual."""
    program = installed("libexec/xscreensaver/vorlume-saver")
    check(os.access(program, os.X_OK), "the saver is not executable")
    description = ElementTree.parse(installed("share/xscreensaver/config/vorlume-saver.xml"))
    top = description.getroot()
    check(top.tag == "screensaver" and top.get("name") == "vorlume-saver",
          "the description is of %s %r" % (top.tag, top.get("name")))
    check(top.find("command").get("arg") == "--root", "the description's command lacks --root")
    check(top.find("_description") is not None, "the description has no _description")
    if os.path.isdir(DEBIAN_DESCRIPTIONS):
        vocabulary = description_vocabulary()
        for element in top.iter():
            check(element.tag in vocabulary, "<%s> is in no description of Debian's" % element.tag)
            unknown = set(element.attrib) - vocabulary[element.tag]
            check(not unknown, "<%s> takes %s in no description of Debian's"
                  % (element.tag, sorted(unknown)))
    for command in description_commands(top):
        result = subprocess.run([program, *shlex.split(command), "--help"], capture_output=True,
                                text=True, timeout=60)
        check(result.returncode == 0, "the saver refuses %r: %s" % (command, result.stderr))

    entry_path = installed("share/applications/screensavers/vorlume-saver.desktop")
    validate = subprocess.run(["desktop-file-validate", entry_path], capture_output=True,
                              text=True, timeout=60)
    # Screensaver is no main category: every screensaver's entry gets that hint.
    complaints = [line for line in validate.stdout.splitlines()
                  if not line.startswith(entry_path + ": hint: ")]
    check(validate.returncode == 0 and not complaints,
          "desktop-file-validate: %s%s" % (validate.stdout, validate.stderr))
    main = desktop_entry(entry_path).get("Desktop Entry", {})
    saver = os.path.join(prefix, "libexec/xscreensaver/vorlume-saver")
    check(shlex.split(main.get("Exec", "")) == [saver, "--root"],
          "the saver's entry runs %r" % main.get("Exec"))
    check(main.get("TryExec") == saver, "the saver's entry tries %r" % main.get("TryExec"))
    check("Screensaver" in main.get("Categories", "").split(";"),
          "the saver's entry is not in the Screensaver category")

    installed("share/man/man6/vorlume-saver.6")
    result = subprocess.run(["man", "--warnings", "6", "vorlume-saver"], capture_output=True,
                            text=True, timeout=60,
                            env=dict(os.environ, MANWIDTH="200",
                                     MANPATH=os.path.join(root, "share/man")))
    check(result.returncode == 0 and not result.stderr.strip(),
          "man vorlume-saver: %s" % result.stderr)
    usage = subprocess.run([program, "--help"], capture_output=True, text=True,
                           timeout=60).stdout
    for option in sorted(set(word for word in usage.split() if word.startswith("--"))):
        check(option in result.stdout, "the saver's manual does not describe %s" % option)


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
        check_launcher_icons(installed, workdir)
        check_manuals(installed, root)
        check_saver(installed, root, prefix)
        with open(installed("share/doc/vorlume/LICENSE"), "rb") as copy, \
                open(args.licence, "rb") as licence:
            check(copy.read() == licence.read(), "the installed licence is not LICENSE")
        version = subprocess.run([installed("bin/vorlume-record"), "--version"],
                                 capture_output=True, text=True, timeout=60)
        check(version.returncode == 0 and version.stdout.startswith("vorlume-record "),
              "vorlume-record --version: %r %r" % (version.stdout, version.stderr))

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
    parser.add_argument("--licence", required=True)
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
