#!/usr/bin/env python3
"""Vorlume where there is no display to show its window on.

    no_display_test.py --program P CASE
    no_display_test.py --list

The window cases start vorlume (P) where Qt finds no platform: each must end
with status 1 and one line on standard error that names the variable to set,
with none of Qt's own text. The recorder cases start vorlume-record (P) there:
it records without a display, and without a runtime directory, printing
nothing on standard error; only --show needs a display.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import check, run_case

# What Qt prints when it finds no platform, and its runtime directory warning.
QT_TEXT = ("qt.qpa", "Reinstalling", "platform plugin", "could not connect",
           "Available platform", "QStandardPaths", "XDG_RUNTIME_DIR not set")

# Variables that pick or point to a display; every case starts without them.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "QT_QPA_PLATFORM_PLUGIN_PATH", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR",
                     "XAUTHORITY")

# DISPLAY names a variable of its own, not the end of WAYLAND_DISPLAY.
X_VARIABLE = r"(?<![A-Z_])DISPLAY\b"

SCRIPT = "click Water\nframes 2\nclose\n"
STILL_WATER = re.compile(r"^1 276x185 [0-9a-f]{8}\n2 276x185 [0-9a-f]{8}\n$")


class Case:
    """A case named record... runs vorlume-record on SCRIPT, any other vorlume."""

    def __init__(self, env, status, line=(), arguments=(), out=None, refusing_x=False):
        self.env = env              # workdir -> variables added to the bare environment
        self.status = status        # the exit status
        self.line = list(line)      # patterns the one error line must hold; none: no line
        self.arguments = list(arguments)
        self.out = out              # a pattern for standard output; None: nothing there
        self.refusing_x = refusing_x  # DISPLAY names an X server that refuses the program


def unused_x_display():
    while True:
        number = random.randrange(100, 30000)
        if not (os.path.exists("/tmp/.X%d-lock" % number) or
                os.path.exists("/tmp/.X11-unix/X%d" % number)):
            return ":%d" % number


class RefusingXServer:
    """An Xvfb that wants a cookie nobody has: it refuses every client."""

    def __enter__(self):
        self.workdir = tempfile.mkdtemp(prefix="vorlume-refusing-x-")
        authority = os.path.join(self.workdir, "authority")
        # One X authority entry (family local): enough to make the server
        # check every client's cookie against this random one.
        fields = [os.uname().nodename.encode(), b"0", b"MIT-MAGIC-COOKIE-1", os.urandom(16)]
        with open(authority, "wb") as f:
            f.write((256).to_bytes(2, "big") +
                    b"".join(len(x).to_bytes(2, "big") + x for x in fields))
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        self.display = ":" + number.decode()
        return self

    def __exit__(self, *exc):
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)
        return False


UNUSED_X_DISPLAY = unused_x_display()

CASES = {
    "display-unset": Case(
        lambda _: {}, 1, [X_VARIABLE, "WAYLAND_DISPLAY"]),
    "display-unused": Case(
        lambda _: {"DISPLAY": UNUSED_X_DISPLAY}, 1,
        [X_VARIABLE, re.escape("'%s'" % UNUSED_X_DISPLAY)]),
    "display-refuses": Case(
        lambda _: {"XAUTHORITY": "/nonexistent"}, 1, [X_VARIABLE, "Authorization required"],
        refusing_x=True),
    "platform-unknown": Case(
        lambda _: {"QT_QPA_PLATFORM": "nonsense"}, 1,
        ["QT_QPA_PLATFORM", "'nonsense'", r"\boffscreen\b", r"\bxcb\b"]),
    "wayland-absent": Case(
        lambda workdir: {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": workdir,
                         "WAYLAND_DISPLAY": "wayland-none"}, 1,
        ["WAYLAND_DISPLAY", "'wayland-none'"]),
    # A list Qt tries in order, with a platform's options: both tried, both named.
    "fallback-list": Case(
        lambda _: {"QT_QPA_PLATFORM": "wayland;XCB:foo=1"}, 1, ["WAYLAND_DISPLAY", X_VARIABLE]),
    "record": Case(
        lambda _: {}, 0, arguments=["--checksums"], out=STILL_WATER),
    "record-platform-unknown": Case(
        lambda _: {"QT_QPA_PLATFORM": "nonsense"}, 0, arguments=["--checksums"], out=STILL_WATER),
    "record-show": Case(
        lambda _: {}, 2, ["--show", X_VARIABLE, "WAYLAND_DISPLAY"],
        arguments=["--show", "--checksums"]),
}


def run(args, name):
    case = CASES[name]
    with tempfile.TemporaryDirectory(prefix="vorlume-no-display-") as workdir:
        env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
        # Whatever a run makes for itself in the temporary folder, it removes.
        env["TMPDIR"] = workdir
        env.update(case.env(workdir))
        command = [args.program] + case.arguments
        if name.startswith("record"):
            script = os.path.join(workdir, "script.txt")
            with open(script, "w") as f:
                f.write(SCRIPT)
            command.append(script)
        if case.refusing_x:
            with RefusingXServer() as server:
                env["DISPLAY"] = server.display
                result = subprocess.run(command, capture_output=True, text=True, env=env,
                                        timeout=60)
        else:
            result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=60)
        left = sorted(set(os.listdir(workdir)) - {"script.txt"})
    report = "status %d, stderr %r" % (result.returncode, result.stderr[-2000:])
    check(result.returncode == case.status, report)
    check(left == [], "left in the temporary folder: %r" % left)
    check(not any(text in result.stderr for text in QT_TEXT), "Qt's own text: " + report)
    if case.out is None:
        check(result.stdout == "", "standard output %r" % result.stdout[-500:])
    else:
        check(re.match(case.out, result.stdout), "standard output %r" % result.stdout[-500:])
    lines = result.stderr.splitlines()
    if not case.line:
        check(lines == [], report)
        return
    program = os.path.basename(args.program)
    check(len(lines) == 1 and lines[0].startswith(program + ": "),
          "not one line that starts with %r: %s" % (program + ": ", report))
    for pattern in case.line:
        check(re.search(pattern, lines[0]), "%r not in %r" % (pattern, lines[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    return run_case(parser, CASES, lambda args: run(args, args.case))


if __name__ == "__main__":
    sys.exit(main())
