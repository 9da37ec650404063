#!/usr/bin/env python3
"""Vorlume's rain beside XScreenSaver's ripples: CPU of program plus X server.

    bench/cpu-side-by-side.py --vorlume BUILD/first/vorlume
        --send-close BUILD/tests/e2e/vorlume-send-close
        [--peer /usr/libexec/xscreensaver/ripples] [--runs 5] [--seconds 10]
        [--sizes 276x185,552x370] [--large 1920x1080] [--qt-path] [--baseline OTHER_VORLUME]
        [--floor BUILD/bench/vorlume-present-floor] [--scene Water]

Every run starts its own Xvfb. Vorlume is started, its window sized so that
the display area has the size measured, and "rain" clicked as a user would.
The peer runs `ripples -water -delay 16667 -duration 100000` (60 frames a
second) in a window of the same size on Vorlume's own picture. After a
warm-up, the scheduler's run time of every thread of the program and of the
X server is read over the measuring time (/proc/PID/task/*/schedstat). The
contestants' runs alternate, so that a change in the machine's load falls on
both; medians and the ratio Vorlume / peer are printed.

With --floor, a third contestant shows a changing grey image of the same
size the way Vorlume shows its frames straight to X, with no toolkit and no
effect: the floor that computing the frames adds to.

With --scene, Vorlume runs another of its buttons instead of "rain" (such as
"water", still water once the first frames are shown); the peer still ripples.

With --large, rain also runs in a display area of that size, for its CPU and
the frame rate it holds. Vorlume's user-interface thread sleeps exactly once
a frame, until the next refresh, and does not block otherwise: the times it
went to sleep count its frames.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
sys.dont_write_bytecode = True
from xsession import PANEL_HEIGHT, Picture, TestFailure, XSession, wait_for  # noqa: E402

PEER = "/usr/libexec/xscreensaver/ripples"
PEER_ARGS = ["-water", "-delay", "16667", "-duration", "100000"]
WARM_UP_SECONDS = 2.0
PICTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "resources",
                       "first", "picture.dib")
# The rain in a large display needs a screen that holds the whole window.
LARGE_SCREEN = (2048, 1200)


def run_seconds(pid):
    """Seconds all the process's threads have run so far."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended meanwhile
    return total / 1e9


def sleeps(pid):
    """How often each of the process's threads has gone to sleep so far."""
    counts = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return counts


def most_sleeps(before, after):
    """The most sleeps one thread took between two counts: the frame loop's."""
    return max((after[t] - before.get(t, 0) for t in after), default=0)


def measure(program_pid, server_pid, seconds):
    """Shares of one core, in %, of the program and of the X server, and how
    often a second the program's busiest sleeper went to sleep."""
    program0, server0, sleeps0 = run_seconds(program_pid), run_seconds(server_pid), \
        sleeps(program_pid)
    start = time.monotonic()
    time.sleep(seconds)
    program1, server1, sleeps1 = run_seconds(program_pid), run_seconds(server_pid), \
        sleeps(program_pid)
    elapsed = time.monotonic() - start
    return (100.0 * (program1 - program0) / elapsed, 100.0 * (server1 - server0) / elapsed,
            most_sleeps(sleeps0, sleeps1) / elapsed)


# A run whose X tools fail on a busy machine is tried again, up to this often.
ATTEMPTS = 3


class Contestant:
    def __init__(self, name, run):
        self.name = name
        self.attempt = run  # (size, seconds) -> (program %, server %)

    def run(self, size, seconds):
        for attempt in range(ATTEMPTS):
            try:
                return self.attempt(size, seconds)
            except (TestFailure, subprocess.SubprocessError) as failure:
                if attempt + 1 == ATTEMPTS:
                    raise
                print("(%s at %dx%d failed, tried again: %s)" % ((self.name,) + size + (failure,)),
                      file=sys.stderr)
        return None


def vorlume_run(args, env, program=None):
    def run(size, seconds):
        screen = LARGE_SCREEN if size[0] > 1000 or size[1] > 700 else (1024, 768)
        with XSession(program or args.vorlume, args.send_close, extra_env=env,
                      screen=screen) as s:
            s.start()
            if size != (Picture.WIDTH, Picture.HEIGHT):
                # At the top left, so that the panel stays on the screen.
                s.x_tool("xdotool", "windowmove", "--sync", s.window_id, "0", "0")
                s.resize_window(size[0], size[1] + PANEL_HEIGHT)
            s.click_button(args.scene)
            time.sleep(WARM_UP_SECONDS)
            result = measure(s.app.pid, s.xvfb.pid, seconds)
            s.send_close()
            s.app.wait(timeout=30)
        return result
    return run


def peer_home(workdir):
    """A home whose XScreenSaver settings load Vorlume's picture."""
    images = os.path.join(workdir, "images")
    os.mkdir(images)
    picture = Picture(PICTURE)
    pgm = os.path.join(workdir, "picture.pgm")
    with open(pgm, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (Picture.WIDTH, Picture.HEIGHT) + picture.rows)
    subprocess.run(["convert", pgm, os.path.join(images, "picture.png")], check=True)
    with open(os.path.join(workdir, ".xscreensaver"), "w") as f:
        f.write("grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: %s\n" %
                images)
    return workdir


def peer_run(args):
    def run(size, seconds):
        with XSession(args.peer, args.send_close) as s:
            env = dict(s.env)
            env["HOME"] = peer_home(s.workdir)
            # The peer finds its image loader on the PATH.
            env["PATH"] = os.path.dirname(args.peer) + os.pathsep + env.get("PATH", "")
            peer = subprocess.Popen(
                [args.peer] + PEER_ARGS + ["-geometry", "%dx%d+0+0" % size], env=env,
                cwd=s.workdir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            try:
                s.x = s.y = 0
                # "Loading..." is coloured; the picture and its ripples are grey.
                wait_for("the peer's picture",
                         lambda: s.shot(0, 0, *size).grey_rows() is not None and
                         peer.poll() is None, timeout=60, interval=0.2)
                time.sleep(WARM_UP_SECONDS)
                result = measure(peer.pid, s.xvfb.pid, seconds)
            finally:
                peer.kill()
                peer.wait()
        return result
    return run


def floor_run(args):
    def run(size, seconds):
        with XSession(args.floor, args.send_close) as s:
            floor = subprocess.Popen([args.floor, str(size[0]), str(size[1])], env=s.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE)
            try:
                time.sleep(WARM_UP_SECONDS)
                if floor.poll() is not None:
                    raise TestFailure("the floor program stopped: %s" %
                                      floor.stderr.read().decode(errors="replace").strip())
                result = measure(floor.pid, s.xvfb.pid, seconds)
            finally:
                floor.kill()
                floor.wait()
        return result
    return run


def size_arg(text):
    try:
        width, height = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("a size is WIDTHxHEIGHT, not %r" % text)
    if not (0 < width <= 4096 and 0 < height <= 4096):
        raise argparse.ArgumentTypeError("%r is not between 1x1 and 4096x4096" % text)
    return width, height


def executable(path, what, parser):
    if path is None or not (os.path.isfile(path) and os.access(path, os.X_OK)):
        parser.error("%s %r is not an executable file" % (what, path))
    return os.path.abspath(path)


def medians(results):
    program = statistics.median(r[0] for r in results)
    server = statistics.median(r[1] for r in results)
    total = statistics.median(r[0] + r[1] for r in results)
    return program, server, total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlume", required=True)
    parser.add_argument("--send-close", required=True)
    parser.add_argument("--peer", default=PEER)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--sizes", default="276x185,552x370",
                        type=lambda t: [size_arg(v) for v in t.split(",")])
    parser.add_argument("--large", type=size_arg)
    parser.add_argument("--qt-path", action="store_true",
                        help="also measure Vorlume with frames through Qt (VORLUME_DIRECT_X11=0)")
    parser.add_argument("--baseline", help="another vorlume to measure beside, such as an "
                        "older build, for figures before and after a change")
    parser.add_argument("--scene", default="Rain", choices=["Water", "Rain", "PlayWater"],
                        help="the button Vorlume runs (default Rain)")
    parser.add_argument("--floor", help="vorlume-present-floor, to measure what showing "
                        "frames alone costs")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1, not %d" % args.runs)
    if args.seconds <= 0:
        parser.error("--seconds must be above 0, not %g" % args.seconds)
    args.vorlume = executable(args.vorlume, "--vorlume", parser)
    args.send_close = executable(args.send_close, "--send-close", parser)
    if not os.path.exists(args.peer):
        parser.error("the peer %s is missing: install Debian's xscreensaver-data" % args.peer)
    args.peer = executable(args.peer, "--peer", parser)
    if args.baseline:
        args.baseline = executable(args.baseline, "--baseline", parser)
    if args.floor:
        args.floor = executable(args.floor, "--floor", parser)
    for tool in ("Xvfb", "xdotool", "xwininfo", "import", "convert"):
        if shutil.which(tool) is None:
            parser.error("%s is missing (scripts/install-deps.sh bench installs it)" % tool)

    scene = args.scene.lower()
    contestants = [Contestant("vorlume " + scene, vorlume_run(args, {}))]
    if args.qt_path:
        contestants.append(Contestant("vorlume %s, Qt's path" % scene,
                                      vorlume_run(args, {"VORLUME_DIRECT_X11": "0"})))
    if args.baseline:
        contestants.append(Contestant("baseline " + scene, vorlume_run(args, {}, args.baseline)))
    if args.floor:
        contestants.append(Contestant("showing alone (floor)", floor_run(args)))
    peer = Contestant("ripples -water", peer_run(args))

    print("CPU time of program + X server under Xvfb, %% of one core; medians of %d "
          "alternating runs of %g s after %g s of warm-up" %
          (args.runs, args.seconds, WARM_UP_SECONDS))
    try:
        for size in args.sizes:
            results = {c.name: [] for c in contestants + [peer]}
            for _ in range(args.runs):
                for c in contestants + [peer]:
                    results[c.name].append(c.run(size, args.seconds))
            print("\n%dx%d  %-28s %8s %8s %8s" % (size + ("", "program", "server", "total")))
            for name, runs in results.items():
                print("         %-28s %7.2f%% %7.2f%% %7.2f%%" % ((name,) + medians(runs)))
            peer_total = medians(results[peer.name])[2]
            for c in contestants:
                print("         ratio %s / peer: %.2f" %
                      (c.name, medians(results[c.name])[2] / peer_total))
        if args.large:
            runs = [contestants[0].run(args.large, args.seconds) for _ in range(args.runs)]
            print("\n%dx%d  vorlume %s: program %.2f%%, server %.2f%%, total %.2f%%; "
                  "%.1f frames a second" % (args.large + (scene,) + medians(runs) +
                                            (statistics.median(r[2] for r in runs),)))
    except (TestFailure, subprocess.SubprocessError) as failure:
        print("cpu-side-by-side: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
