#!/usr/bin/env python3
"""vorlume-saver's effects on a whole screen beside XScreenSaver's peers.

    bench/saver-side-by-side.py --saver [LABEL=]BUILD/first/vorlume-saver [--saver ...]
        [--effects rain,playwater,distort,distort2,rotate,ink,fade2,fade3]
        [--sizes 1920x1080:1,3840x2160:2] [--peers rotzoomer,swirl,distort,ripples]
        [--picture PHOTO] [--runs 3] [--seconds 5]

Every run starts its own Xvfb of the screen's size. The saver plays one effect
(`--cycle 86400 --effects E`, its default 60 frames a second) in a full-screen
window of its own on the photograph (colour, covering the screen), with each
effect blocks of the pixel size (`SCREENxSIZE:N` in --sizes); each peer runs
on the root window of a screen of the same size with the same photograph as its
image, at 60 frames a second (`-delay 16667`). The contestants' runs alternate;
more than one saver (two builds, before and after a change) each play every
effect in every round, under their labels.

What is measured: the scheduler's run time of every thread of the program and
of the X server, as a share of one core, and the frames a second shown.
The saver's frames are counted by a perf probe on SaverDisplay::Flip, which
runs once for every frame an effect shows (and not while the saver holds a
still frame after it). Its pacer's sleep is no count: a frame late for its
time skips the sleep. Nor are its writes to the server: a frame of many rectangles
fills the connection's buffer more than once; they serve to see that an effect
has ended. Many effects end within seconds (rotate's 65 frames last about a
second at 60 a second), and then hold their last frame; so the saver's figures
cover its frames only, from its warm-up (a number of frames, below) to its
last frame or the measuring time, whichever comes first, read every 20 ms. Ink's warm-up lets its spots
fall and spread, so that what is measured is the ink's edge eating inwards.
The peers never end: after loading they are measured over the whole
measuring time, their frames the once-a-frame waits of their delay counted by
perf (`pselect6`), or where perf cannot, the times their busiest thread went
to sleep. Medians of the runs are printed in one table.
"""

import argparse
import contextlib
import importlib.util
import os
import signal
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
SAMPLE_SECONDS = 0.02
# An effect that sent nothing for this long has ended (or is far too slow to count).
ENDED_SECONDS = 2.0
FLIP_SYMBOL = "_ZN12SaverDisplay4FlipEv"  # SaverDisplay::Flip
PROBE_STEP_MS = 10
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


@contextlib.contextmanager
def frame_probe(saver, number):
    """A perf event on the saver's flip, called once a frame the effect
    shows; None where perf cannot probe the program (the writes count then)."""
    event = "vorlume_bench:frame_%d_%d" % (os.getpid(), number)
    added = subprocess.run(["perf", "probe", "-q", "-x", saver, "-a", event + "=" + FLIP_SYMBOL],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    try:
        yield event if added else None
    finally:
        if added:
            subprocess.run(["perf", "probe", "-q", "-d", event], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


class FrameTimeline:
    """The probe's count of frames over time, in steps of PROBE_STEP_MS."""

    def __init__(self, event, pid, workdir):
        self.path = os.path.join(workdir, "frames.csv")
        self.start = time.monotonic()
        self.counter = subprocess.Popen(
            ["perf", "stat", "-I", str(PROBE_STEP_MS), "-x,", "-e", event, "-p", str(pid),
             "-o", self.path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.steps = []

    def finish(self):
        self.counter.send_signal(signal.SIGINT)
        self.counter.wait(timeout=30)
        total = 0
        with open(self.path) as f:
            for line in f:
                fields = line.strip().split(",")
                if len(fields) > 1 and fields[1].isdigit():
                    total += int(fields[1])
                    self.steps.append((self.start + float(fields[0]), total))

    def at(self, when):
        """Frames counted by then."""
        return next((count for t, count in reversed(self.steps) if t <= when), 0)

    def last(self):
        """When the last frame had been counted."""
        final = self.steps[-1][1] if self.steps else 0
        return next((t for t, count in self.steps if count == final), None)


def effect_measured(saver, server_pid, timeline, warm_up, seconds):
    """Program and server shares and frames a second from the effect's
    warm-up to its last frame or the measuring time."""
    first = sample(saver.pid, server_pid)
    samples = [first]
    while True:
        time.sleep(SAMPLE_SECONDS)
        if saver.poll() is not None:
            raise TestFailure("the saver stopped: %s" % saver.stderr.read().decode())
        now = sample(saver.pid, server_pid)
        samples.append(now)
        begun = [s for s in samples if s[3] - first[3] >= warm_up]
        if begun and now[0] - begun[0][0] >= seconds + ENDED_SECONDS:
            break
        last_write = next(s[0] for s in samples if s[3] == now[3])
        if now[0] - last_write >= ENDED_SECONDS:
            break
    if timeline is None:
        frames = [s[3] for s in samples]
    else:
        timeline.finish()
        last = timeline.last()
        frames = [timeline.at(s[0]) for s in samples]
        # Samples after the last frame belong to the still frame held after it.
        if last is not None:
            frames = [f if s[0] <= last + SAMPLE_SECONDS else -1
                      for s, f in zip(samples, frames)]
    begun = [i for i, f in enumerate(frames) if f - frames[0] >= warm_up]
    if not begun:
        raise TestFailure("the effect showed fewer than %d frames" % warm_up)
    start = begun[0]
    end = next((i for i in range(start, len(samples))
                if frames[i] == max(frames) or samples[i][0] - samples[start][0] >= seconds),
               None)
    if end is None or end <= start:
        raise TestFailure("the effect ended within its warm-up")
    elapsed = samples[end][0] - samples[start][0]
    return (100.0 * (samples[end][1] - samples[start][1]) / elapsed,
            100.0 * (samples[end][2] - samples[start][2]) / elapsed,
            (frames[end] - frames[start]) / elapsed, elapsed)


def saver_run(args, program, effect, screen, pixel_size):
    warm_up = WARM_UP_FRAMES.get(effect, WARM_UP_FRAMES_OTHERWISE)

    def run():
        with XSession(program, None, screen=screen) as s:
            saver = subprocess.Popen(
                [program, "--fullscreen", "--effects", effect, "--cycle", "86400",
                 "--seed", "1", "--picture", args.picture, "--pixel-size", str(pixel_size)],
                env=s.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
            try:
                event = args.frame_events[program]
                timeline = None if event is None else FrameTimeline(event, saver.pid, s.workdir)
                wait_for("the saver's window", lambda: s.find_window("vorlume-saver") or
                         saver.poll() is not None, timeout=60, interval=0.02)
                return effect_measured(saver, s.xvfb.pid, timeline, warm_up, args.seconds)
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


def saver_arg(text):
    """[LABEL=]PATH; the label is the file's name when not given."""
    label, _, path = text.rpartition("=")
    return label or os.path.basename(path), os.path.abspath(path)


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
    parser.add_argument("--saver", required=True, action="append", type=saver_arg,
                        help="[LABEL=]PATH; more than one are told apart by their labels")
    parser.add_argument("--effects", default=EFFECTS, type=list_arg(EFFECTS, "effect"))
    parser.add_argument("--sizes", default=[((1920, 1080), 1), ((3840, 2160), 2)],
                        type=lambda t: [setup_arg(v) for v in t.split(",") if v])
    parser.add_argument("--peers", default=list(PEERS), type=list_arg(list(PEERS), "peer"))
    parser.add_argument("--no-peers", action="store_true")
    parser.add_argument("--picture", default=PHOTO)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    args.picture = os.path.abspath(args.picture)
    for _, program in args.saver:
        if not os.path.isfile(program):
            parser.error("--saver %s: no such file" % program)
    if not os.path.isfile(args.picture):
        parser.error("--picture %s: no such file" % args.picture)
    peers = [] if args.no_peers else args.peers
    for peer in peers:
        if not os.path.exists(os.path.join(PEER_DIR, PEERS[peer][0])):
            parser.error("the peer %s is missing from %s: install Debian's %s" %
                         (peer, PEER_DIR, PEER_PACKAGES.get(peer, "xscreensaver-data")))
    rows = []
    for screen, pixel_size in args.sizes:
        rows += [("%dx%d px%d" % (screen + (pixel_size,)),
                  effect if len(args.saver) == 1 else "%s %s" % (effect, label),
                  saver_run(args, program, effect, screen, pixel_size))
                 for effect in args.effects for label, program in args.saver]
    # The peers once for each screen size.
    for screen in dict.fromkeys(screen for screen, _ in args.sizes):
        rows += [("%dx%d" % screen, "peer " + PEER_NAMES.get(peer, peer),
                  peer_run(args, peer, screen)) for peer in peers]
    results = {(where, name): [] for where, name, _ in rows}
    with contextlib.ExitStack() as probes:
        args.frame_events = {}
        for number, (_, program) in enumerate(args.saver):
            event = probes.enter_context(frame_probe(program, number))
            args.frame_events[program] = event
            if event is None:
                sys.stderr.write("perf cannot probe %s: its frames are its writes to the server, "
                                 "more than one a frame where a frame has many rectangles\n" % program)
        for _ in range(args.runs):
            for where, name, run in rows:
                results[(where, name)].append(run())
                sys.stderr.write(".")
                sys.stderr.flush()
    sys.stderr.write("\n")
    print("vorlume-saver beside XScreenSaver on %s; program + X server CPU, %% of one core; "
          "medians of %d alternating runs of up to %g s" %
          (os.path.basename(args.picture), args.runs, args.seconds))
    print("%-18s %-24s %8s %8s %8s %7s %9s" % ("screen", "", "program", "server", "total",
                                              "fps", "measured"))
    for (where, name), runs in results.items():
        program, server, total = side.medians(runs)
        fps = statistics.median(r[2] for r in runs)
        seconds = statistics.median(r[3] for r in runs)
        print("%-18s %-24s %7.1f%% %7.1f%% %7.1f%% %7.1f %8.1fs" % (where, name, program, server,
                                                                    total, fps, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
