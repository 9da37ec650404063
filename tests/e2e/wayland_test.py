#!/usr/bin/env python3
"""Vorlume on Qt's Wayland platform, in a headless Weston of its own.

    wayland_test.py --record R

Plays one script with `vorlume-record --show` in a real, paced window of a
Wayland compositor and once more on the offscreen platform: the frames must
be the same, and the program must end by itself with status 0 at the script's
close request.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from xsession import TestFailure, check, wait_for  # noqa: E402

# Every kind of frame: the picture, a fade, still and stirred water, a size
# change, rain in the new size, and a nested effect.
SCRIPT = """click Reset
frames 2
click Fade1
frames 70
click Water
frames 3
move 100 80
frames 5
down 150 90
frames 5
resize 300 200
click Rain
frames 20
click Fade2
frames 10
close
"""


def run_record(args, workdir, env, show):
    script = os.path.join(workdir, "script.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    command = [args.record, "--checksums"] + (["--show"] if show else []) + [script]
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=120)
    check(result.returncode == 0, "%s ended with status %d; stderr: %s" %
          ("the Wayland run" if show else "the offscreen run", result.returncode,
           result.stderr[-2000:]))
    return result.stdout.splitlines()


def start_weston(workdir, env):
    """A headless Weston; returns the process once its socket is there."""
    socket = "wayland-vorlume-%d" % os.getpid()
    log = open(os.path.join(workdir, "weston.log"), "w")
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0",
         "--width=1024", "--height=768"],
        env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    path = os.path.join(env["XDG_RUNTIME_DIR"], socket)
    try:
        wait_for("Weston's socket", lambda: os.path.exists(path) or weston.poll() is not None,
                 timeout=60)
        check(weston.poll() is None, "Weston ended at its start (see %s/weston.log)" % workdir)
    except TestFailure:
        weston.kill()
        weston.wait()
        raise
    return weston, socket


def run(args):
    if shutil.which("weston") is None:
        raise TestFailure("weston is missing (scripts/install-deps.sh test installs it)")
    workdir = tempfile.mkdtemp(prefix="vorlume-wayland-")
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
        env.pop(name, None)
    weston, socket = start_weston(workdir, env)
    try:
        offscreen = run_record(args, workdir, env, show=False)
        wayland_env = dict(env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket)
        started = time.monotonic()
        shown = run_record(args, workdir, wayland_env, show=True)
        seconds = time.monotonic() - started
    finally:
        weston.send_signal(signal.SIGTERM)
        try:
            weston.wait(timeout=10)
        except subprocess.TimeoutExpired:
            weston.kill()
            weston.wait()
    check(len(offscreen) > 100, "only %d frames offscreen" % len(offscreen))
    check(shown == offscreen, "the Wayland run showed %d frames, the offscreen one %d; "
          "first difference at frame %s" % (
              len(shown), len(offscreen),
              next((a for a, b in zip(shown, offscreen) if a != b), "count")))
    # Paced by the display's refresh: not faster than 60 frames a second.
    check(seconds >= len(shown) / 61.0,
          "%d frames in %.2f s: the Wayland run was not paced" % (len(shown), seconds))
    shutil.rmtree(workdir, ignore_errors=True)


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    try:
        run(args)
    except TestFailure as failure:
        print("FAIL wayland: %s" % failure)
        return 1
    print("ok wayland")
    return 0


if __name__ == "__main__":
    sys.exit(main())
