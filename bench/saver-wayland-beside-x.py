#!/usr/bin/env python3
"""vorlume-saver's rain on a whole 1920 x 1080 output on Wayland beside the
same on X.

    bench/saver-wayland-beside-x.py --saver BUILD/first/vorlume-saver
        [--picture PHOTO] [--screen 1920x1080] [--runs 3] [--seconds 10]

On Wayland: `--background` on the one output of a headless sway of its own
(pixman renderer, run as an ordinary user when this runs as root, as the
tests do), the player's and sway's run time over the measuring time; then the
same with the output powered off (`swaymsg output NAME dpms off`). On X:
`--fullscreen` in an Xvfb of the screen's size, the program's and Xvfb's, as
bench/saver-side-by-side.py measures it. Runs alternate; medians are printed.
"""

import argparse
import os
import runpy
import statistics
import sys
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.dont_write_bytecode = True
from xsession import TestFailure, wait_for  # noqa: E402


def load(path):
    """A script's functions and constants (their names have dashes)."""
    return types.SimpleNamespace(**runpy.run_path(os.path.join(HERE, path)))


side = load("cpu-side-by-side.py")
beside_peer = load("saver-side-by-side.py")
sway_test = load("../tests/e2e/sway_saver_test.py")

WARM_UP_SECONDS = 3.0


def wayland_run(args, output_off):
    def run(seconds):
        options = argparse.Namespace(program=args.saver, window=None)
        with sway_test.Sway(options) as s:
            name = sway_test.FIRST[0]
            s.msg("output", name, "resolution", "%dx%d" % args.screen)
            # The photograph where the user can read it.
            picture = s.install(args.picture)
            # Every pixel its own, as on X beside it.
            s.start_saver("--background", "--output", name, "--effects", "rain", "--cycle",
                          "86400", "--seed", "1", "--pixel-size", "1", "--picture", picture)
            wait_for("the player", lambda: len(s.players()) == 1, timeout=60)
            (pid,) = s.players()
            time.sleep(WARM_UP_SECONDS)
            if output_off:
                s.msg("output", name, "dpms", "off")
                time.sleep(1)
            program, server, _ = side.measure(pid, s.sway_pid(), seconds)
            if not s.players():
                raise TestFailure("the player stopped")
            return program, server
    return run


def x_run(args):
    measure = beside_peer.saver_run(args, 1)

    def run(seconds):
        program, server, _, _ = measure(seconds)
        return program, server
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--saver", required=True)
    parser.add_argument("--picture", default=beside_peer.PHOTO)
    parser.add_argument("--screen", default=(1920, 1080), type=side.size_arg)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    args.saver = os.path.abspath(args.saver)
    args.picture = os.path.abspath(args.picture)
    contestants = [("Wayland (headless sway)", wayland_run(args, False)),
                   ("Wayland, output off", wayland_run(args, True)),
                   ("X (Xvfb)", x_run(args))]
    results = {name: [] for name, _ in contestants}
    for _ in range(args.runs):
        for name, run in contestants:
            results[name].append(run(args.seconds))
    print("%dx%d rain on %s; program + display server CPU, %% of one core; medians of %d "
          "alternating runs of %g s" % (args.screen + (os.path.basename(args.picture),
                                                       args.runs, args.seconds)))
    print("%-26s %8s %8s %8s" % ("", "program", "server", "total"))
    for name, runs in results.items():
        program = statistics.median(r[0] for r in runs)
        server = statistics.median(r[1] for r in runs)
        total = statistics.median(r[0] + r[1] for r in runs)
        print("%-26s %7.2f%% %7.2f%% %7.2f%%" % (name, program, server, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
