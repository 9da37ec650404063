#!/usr/bin/env python3
"""vorlume-saver's effects on a whole screen beside XScreenSaver's peers.

    bench/saver-side-by-side.py --saver BUILD/first/vorlume-saver
        [--effects rain,playwater,distort,distort2,rotate,ink,fade2,fade3]
        [--sizes 1920x1080:1,3840x2160:2] [--peers rotzoomer,swirl,distort,ripples]
        [--picture PHOTO] [--runs 3] [--seconds 5]

Every run starts its own Xvfb of the screen's size. The saver plays one effect
(`--cycle 86400 --effects E`, its default 60 frames a second) in a full-screen
window of its own on the photograph (colour, covering the screen), with each
effect blocks of the pixel size (`SCREENxSIZE:N` in --sizes); each peer runs
on the root window of a screen of the same size with the same photograph as its
image, at 60 frames a second (`-delay 16667`). The contestants' runs alternate.

What is measured: the scheduler's run time of every thread of the program and
of the X server, as a share of one core, and the frames a second shown.
The saver's frames are its writes to the X server: one a frame it sends
(its puts go out in one flush), none while it holds a still frame. Its pacer's
sleep is no count: a frame late for its time skips the sleep. Many effects end
within seconds (rotate's 65 frames last about a second at 60 a second), and
then hold their last frame; so the saver's figures cover its frames only, from
its warm-up (a number of frames, below) to its last frame or the measuring
time, whichever comes first, read every 50 ms. Ink's warm-up lets its spots
fall and spread, so that what is measured is the ink's edge eating inwards.
The peers never end: after loading they are measured over the whole
measuring time, their frames the once-a-frame waits of their delay counted by
perf (`pselect6`), or where perf cannot, the times their busiest thread went
to sleep. Medians of the runs are printed in one table.
"""

import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.dont_write_bytecode = True
from xsession import TestFailure, XSession, wait_for  # noqa: E402

# The window's side-by-side: its measuring and the peer's settings.
_spec = importlib.util.spec_from_file_location("side", os.path.join(HERE, "cpu-side-by-side.py"))
side = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(side)

PHOTO = "/usr/share/backgrounds/mate/nature/YellowFlower.jpg"
EFFECTS = ["rain", "playwater", "distort", "distort2", "rotate", "ink", "fade2", "fade3"]
PEER_DIR = "/usr/libexec/xscreensaver"
# Each peer as it runs on a whole screen at 60 frames a second; a new image
# never loaded while it is measured.
PEERS = {
    "rotzoomer": ["rotzoomer", "-root", "-delay", "16667", "-duration", "100000"],
    "swirl": ["swirl", "-root", "-delay", "16667"],
    "distort": ["distort", "-root", "-delay", "16667", "-duration", "100000"],
    "ripples": ["ripples", "-root", "-water", "-delay", "16667", "-duration", "100000"],
}
PEER_NAMES = {"ripples": "ripples -water"}
PEER_PACKAGES = {"rotzoomer": "xscreensaver-data-extra"}
# Frames each effect shows before it is measured: the water's rings spread
# over the screen; the turns and fades have built their tables; ink's spots
# have fallen and spread.
WARM_UP_FRAMES = {"rain": 120, "playwater": 120, "ink": 30}
WARM_UP_FRAMES_OTHERWISE = 3
PEER_WARM_UP_SECONDS = 5.0
SAMPLE_SECONDS = 0.05
# An effect that sent nothing for this long has ended (or is far too slow to count).
ENDED_SECONDS = 3.0
PEER_FRAME_CALL = "pselect6"


def writes(pid):
    """Write system calls of every thread of the process so far."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    raise TestFailure("/proc/%d/io has no write count" % pid)


def sample(pid, server_pid):
    return (time.monotonic(), side.run_seconds(pid), side.run_seconds(server_pid), writes(pid))


def effect_measured(saver, server_pid, warm_up, seconds):
    """Program and server shares and frames a second from the effect's
    warm-up to its last frame or the measuring time."""
    first = sample(saver.pid, server_pid)
    samples = [first]
    start = None
    while True:
        time.sleep(SAMPLE_SECONDS)
        if saver.poll() is not None:
            raise TestFailure("the saver stopped: %s" % saver.stderr.read().decode())
        now = sample(saver.pid, server_pid)
        samples.append(now)
        if start is None and now[3] - first[3] >= warm_up:
            start = now
        if start is not None and now[0] - start[0] >= seconds:
            break
        last_frame = max(s[0] for s in samples if s[3] == now[3])
        if now[0] - last_frame >= ENDED_SECONDS:
            break
    if start is None:
        raise TestFailure("the effect showed fewer than %d frames" % warm_up)
    # The sample at which the last frame had been sent ends the effect's time.
    end = next(s for s in samples if s[3] == samples[-1][3])
    if end[0] <= start[0]:
        raise TestFailure("the effect ended within its warm-up")
    elapsed = end[0] - start[0]
    return (100.0 * (end[1] - start[1]) / elapsed, 100.0 * (end[2] - start[2]) / elapsed,
            (end[3] - start[3]) / elapsed, elapsed)


def saver_run(args, effect, screen, pixel_size):
    warm_up = WARM_UP_FRAMES.get(effect, WARM_UP_FRAMES_OTHERWISE)

    def run():
        with XSession(args.saver, None, screen=screen) as s:
            saver = subprocess.Popen(
                [args.saver, "--fullscreen", "--effects", effect, "--cycle", "86400",
                 "--seed", "1", "--picture", args.picture, "--pixel-size", str(pixel_size)],
                env=s.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
            try:
                wait_for("the saver's window", lambda: s.find_window("vorlume-saver") or
                         saver.poll() is not None, timeout=60, interval=0.05)
                return effect_measured(saver, s.xvfb.pid, warm_up, args.seconds)
            finally:
                saver.terminate()
                saver.wait(timeout=30)
    return run


def frames_counted(pid, call, seconds):
    """Starts counting the process's frame waits over the measuring time; a
    function that returns the frames a second, or None where perf cannot
    count system calls."""
    try:
        counter = subprocess.Popen(
            ["perf", "stat", "-x,", "-e", "syscalls:sys_enter_" + call, "-p", str(pid),
             "--", "sleep", str(seconds)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    except OSError:
        return lambda: None

    def result():
        _, err = counter.communicate(timeout=seconds + 30)
        for line in err.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and call in fields[2] and fields[0].isdigit():
                return int(fields[0]) / seconds
        return None
    return result


def peer_run(args, peer, screen):
    command = [os.path.join(PEER_DIR, PEERS[peer][0])] + PEERS[peer][1:]

    def run():
        with XSession(command[0], None, screen=screen) as s:
            home = os.path.join(s.workdir, "home")
            images = os.path.join(home, "images")
            os.makedirs(images)
            os.symlink(args.picture, os.path.join(images, os.path.basename(args.picture)))
            with open(os.path.join(home, ".xscreensaver"), "w") as f:
                f.write("grabDesktopImages: False\nchooseRandomImages: True\n"
                        "imageDirectory: %s\n" % images)
            env = dict(s.env, HOME=home, PATH=PEER_DIR + os.pathsep + s.env.get("PATH", ""))
            process = subprocess.Popen(command, env=env, cwd=s.workdir,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                # Loading takes a moment; then it plays for good.
                time.sleep(PEER_WARM_UP_SECONDS)
                if process.poll() is not None:
                    raise TestFailure("the peer %s stopped" % peer)
                frames = frames_counted(process.pid, PEER_FRAME_CALL, args.seconds)
                program, server, sleeps = side.measure(process.pid, s.xvfb.pid, args.seconds)
                fps = frames()
                return program, server, fps if fps is not None else sleeps, args.seconds
            finally:
                process.kill()
                process.wait()
    return run


def setup_arg(text):
    """SCREEN:PIXEL_SIZE, e.g. 1920x1080:1."""
    screen, _, size = text.partition(":")
    try:
        pixel_size = int(size) if size else 1
    except ValueError:
        raise argparse.ArgumentTypeError("a pixel size is a number, not %r" % size)
    if not 1 <= pixel_size <= 8:
        raise argparse.ArgumentTypeError("a pixel size is 1 to 8, not %d" % pixel_size)
    return side.size_arg(screen), pixel_size


def list_arg(known, what):
    def parse(text):
        names = [name for name in text.split(",") if name]
        unknown = [name for name in names if name not in known]
        if unknown or not names:
            raise argparse.ArgumentTypeError(
                "unknown %s %s; known: %s" % (what, ", ".join(unknown) or "(none)",
                                              ", ".join(known)))
        return names
    return parse


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--saver", required=True)
    parser.add_argument("--effects", default=EFFECTS, type=list_arg(EFFECTS, "effect"))
    parser.add_argument("--sizes", default=[((1920, 1080), 1), ((3840, 2160), 2)],
                        type=lambda t: [setup_arg(v) for v in t.split(",") if v])
    parser.add_argument("--peers", default=list(PEERS), type=list_arg(list(PEERS), "peer"))
    parser.add_argument("--no-peers", action="store_true")
    parser.add_argument("--picture", default=PHOTO)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    args.saver = os.path.abspath(args.saver)
    args.picture = os.path.abspath(args.picture)
    if not os.path.isfile(args.saver):
        parser.error("--saver %s: no such file" % args.saver)
    if not os.path.isfile(args.picture):
        parser.error("--picture %s: no such file" % args.picture)
    peers = [] if args.no_peers else args.peers
    for peer in peers:
        if not os.path.exists(os.path.join(PEER_DIR, PEERS[peer][0])):
            parser.error("the peer %s is missing from %s: install Debian's %s" %
                         (peer, PEER_DIR, PEER_PACKAGES.get(peer, "xscreensaver-data")))
    rows = []
    for screen, pixel_size in args.sizes:
        rows += [("%dx%d px%d" % (screen + (pixel_size,)), effect,
                  saver_run(args, effect, screen, pixel_size)) for effect in args.effects]
    # The peers once for each screen size.
    for screen in dict.fromkeys(screen for screen, _ in args.sizes):
        rows += [("%dx%d" % screen, "peer " + PEER_NAMES.get(peer, peer),
                  peer_run(args, peer, screen)) for peer in peers]
    results = {(where, name): [] for where, name, _ in rows}
    for _ in range(args.runs):
        for where, name, run in rows:
            results[(where, name)].append(run())
            sys.stderr.write(".")
            sys.stderr.flush()
    sys.stderr.write("\n")
    print("vorlume-saver beside XScreenSaver on %s; program + X server CPU, %% of one core; "
          "medians of %d alternating runs of up to %g s" %
          (os.path.basename(args.picture), args.runs, args.seconds))
    print("%-18s %-20s %8s %8s %8s %7s %9s" % ("screen", "", "program", "server", "total",
                                              "fps", "measured"))
    for (where, name), runs in results.items():
        program, server, total = side.medians(runs)
        fps = statistics.median(r[2] for r in runs)
        seconds = statistics.median(r[3] for r in runs)
        print("%-18s %-20s %7.1f%% %7.1f%% %7.1f%% %7.1f %8.1fs" % (where, name, program, server,
                                                                    total, fps, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
