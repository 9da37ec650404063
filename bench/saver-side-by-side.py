#!/usr/bin/env python3
"""vorlume-saver's rain on a whole screen beside XScreenSaver's ripples.

    bench/saver-side-by-side.py --saver BUILD/first/vorlume-saver
        [--peer /usr/libexec/xscreensaver/ripples] [--picture PHOTO]
        [--screen 1920x1080] [--pixel-sizes 1,2] [--runs 5] [--seconds 10]

Every run starts its own Xvfb of the screen's size. The saver plays rain in a
full-screen window of its own on the photograph (colour, covering the screen);
the peer runs `ripples -root -water -delay 16667` (60 frames a second) on the
whole screen with the same photograph as its image. After a warm-up the
scheduler's run time of every thread of the program and of the X server is
read over the measuring time, with the frames a second: the waits each makes
once a frame counted by perf, or where perf cannot, the times its busiest
thread went to sleep, which counts waits on the X socket too. The contestants'
runs alternate; medians and each saver's ratio to the peer are printed, with
the saver's peak memory.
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

PEER = "/usr/libexec/xscreensaver/ripples"
PEER_ARGS = ["-root", "-water", "-delay", "16667", "-duration", "100000"]
PHOTO = "/usr/share/backgrounds/mate/nature/YellowFlower.jpg"
WARM_UP_SECONDS = 3.0


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


# The system call each contestant waits in once a frame: the saver's pacer
# sleeps to a time, the peer's delay is a timed select.
SAVER_FRAME_CALL = "clock_nanosleep"
PEER_FRAME_CALL = "pselect6"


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


def measured(pid, call, server_pid, seconds):
    """CPU shares as the window's side-by-side measures them, the frames a
    second counted where perf can, and the peak memory."""
    frames = frames_counted(pid, call, seconds)
    program, server, sleeps = side.measure(pid, server_pid, seconds)
    fps = frames()
    return program, server, fps if fps is not None else sleeps, peak_kib(pid)


def saver_run(args, pixel_size):
    def run(seconds):
        with XSession(args.saver, None, screen=args.screen) as s:
            saver = subprocess.Popen(
                [args.saver, "--fullscreen", "--effects", "rain", "--cycle", "86400",
                 "--seed", "1", "--picture", args.picture, "--pixel-size", str(pixel_size)],
                env=s.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
            try:
                wait_for("the saver's window", lambda: s.find_window("vorlume-saver") or
                         saver.poll() is not None, timeout=60, interval=0.2)
                time.sleep(WARM_UP_SECONDS)
                if saver.poll() is not None:
                    raise TestFailure("the saver stopped: %s" % saver.stderr.read().decode())
                result = measured(saver.pid, SAVER_FRAME_CALL, s.xvfb.pid, seconds)
            finally:
                saver.terminate()
                saver.wait(timeout=30)
        return result
    return run


def peer_run(args):
    def run(seconds):
        with XSession(args.peer, None, screen=args.screen) as s:
            home = os.path.join(s.workdir, "home")
            images = os.path.join(home, "images")
            os.makedirs(images)
            os.symlink(args.picture, os.path.join(images, os.path.basename(args.picture)))
            with open(os.path.join(home, ".xscreensaver"), "w") as f:
                f.write("grabDesktopImages: False\nchooseRandomImages: True\n"
                        "imageDirectory: %s\n" % images)
            env = dict(s.env, HOME=home,
                       PATH=os.path.dirname(args.peer) + os.pathsep + s.env.get("PATH", ""))
            peer = subprocess.Popen([args.peer] + PEER_ARGS, env=env, cwd=s.workdir,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            try:
                # Loading takes a moment; then it ripples for good.
                time.sleep(WARM_UP_SECONDS + 2)
                if peer.poll() is not None:
                    raise TestFailure("the peer stopped")
                result = measured(peer.pid, PEER_FRAME_CALL, s.xvfb.pid, seconds)
            finally:
                peer.kill()
                peer.wait()
        return result
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--saver", required=True)
    parser.add_argument("--peer", default=PEER)
    parser.add_argument("--picture", default=PHOTO)
    parser.add_argument("--screen", default=(1920, 1080), type=side.size_arg)
    parser.add_argument("--pixel-sizes", default=[1, 2],
                        type=lambda t: [int(v) for v in t.split(",")])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    args.saver = os.path.abspath(args.saver)
    args.picture = os.path.abspath(args.picture)
    if not os.path.exists(args.peer):
        parser.error("the peer %s is missing: install Debian's xscreensaver-data" % args.peer)
    contestants = [("vorlume-saver --pixel-size %d" % n, saver_run(args, n))
                   for n in args.pixel_sizes] + [("ripples -water", peer_run(args))]
    results = {name: [] for name, _ in contestants}
    for _ in range(args.runs):
        for name, run in contestants:
            results[name].append(run(args.seconds))
    print("%dx%d rain on %s; program + X server CPU, %% of one core; medians of %d "
          "alternating runs of %g s" % (args.screen + (os.path.basename(args.picture),
                                                       args.runs, args.seconds)))
    print("%-30s %8s %8s %8s %8s %10s" % ("", "program", "server", "total", "fps", "peak KiB"))
    totals = {}
    for name, runs in results.items():
        program, server, total = side.medians(runs)
        fps = statistics.median(r[2] for r in runs)
        peak = max(r[3] for r in runs)
        totals[name] = total
        print("%-30s %7.2f%% %7.2f%% %7.2f%% %8.1f %10d" % (name, program, server, total, fps,
                                                           peak))
    peer_total = totals["ripples -water"]
    for name in totals:
        if name != "ripples -water":
            print("ratio %s / peer: %.2f" % (name, totals[name] / peer_total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
