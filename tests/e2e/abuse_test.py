#!/usr/bin/env python3
"""Abuse that must not break Vorlume, replayed frame-exactly by vorlume-record.

    abuse_test.py --record R --picture F CASE
    abuse_test.py --list

Each case is a script of user input, what the run must print, and how it must
end. A new effect adds a line to a table here, not a new file.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import zlib

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import Picture, check, run_case

PICTURE_SIZE = "276x185"

# Effects that draw from the picture at its size. Resumed on the empty working
# image that a failed water scene leaves, each must report it and end; the
# second message is None for an effect that works on whatever size it finds.
RESUMED_ON_EMPTY = {
    "Fade1": "empty",
    "Fade2": "empty",
    "Fade3": "empty",
    "Rotate": "empty",
    "Distort": "empty",
    "Distort2": "empty",
    "Ink": None,
}
NO_BACK_BUFFER = "0 x 0"


class Scenario:
    def __init__(self, script, frames=None, errors=(), check_frames=None, max_frames=None):
        self.script = script            # the lines of the script
        self.frames = frames            # how many frames must be shown
        self.errors = list(errors)      # a piece of each error line, in order
        self.check_frames = check_frames  # (frames, picture crc) -> message or None
        self.max_frames = max_frames


def lines(*parts):
    out = []
    for part in parts:
        out.extend(part if isinstance(part, list) else [part])
    return out


def every_frame_is_the_picture(frames, picture_crc):
    for index, size, crc in frames:
        if (size, crc) != (PICTURE_SIZE, picture_crc):
            return "frame %d is %s %s, not the picture" % (index, size, crc)
    return None


def every_frame_at_picture_size(frames, picture_crc):
    for index, size, _ in frames:
        if size != PICTURE_SIZE:
            return "frame %d is %s: a running scene changed its size" % (index, size)
    return None


def last_frame_is_the_picture(frames, picture_crc):
    if not frames or (frames[-1][1], frames[-1][2]) != (PICTURE_SIZE, picture_crc):
        return "the last frame is not the picture"
    return None


def after_moves_the_water_is_stirred(frames, picture_crc):
    # Still water shows the picture; the moves must have left their dimples.
    if frames[0][2] != picture_crc:
        return "still water before the moves is not the picture"
    if any(crc == picture_crc for _, _, crc in frames[1:]):
        return "the pointer moves left the water still"
    return None


NESTING_DEPTH = 20000
SCENES = ["Water", "Rain", "PlayWater"]

# Sizes of the display area during a scene: larger, smaller, thin, none, and
# back; a scene keeps the size it started with.
RESIZES = ([(276 + (i * 37) % 500, (i * 53) % 400) for i in range(300)] +
           [(0, 0), (16384, 1), (1, 1), (2000, 1500), (276, 0), (0, 185), (276, 185)])

# Pointer positions over and beyond the display area, to the limits of an int.
MOVES = ([((i * 7) % 300 - 10, (i * 11) % 200 - 8) for i in range(5000)] +
         [(2147483647, 2147483647), (-2147483648, -2147483648), (0, 0), (275, 184)])

SCENARIOS = {
    # Each scene clicked during the one before: 20,000 levels, each adding one
    # frame of still water, ended together by one close.
    "nested-water": Scenario(
        lines([line for _ in range(NESTING_DEPTH) for line in ("click Water", "frames 1")],
              "close"),
        frames=NESTING_DEPTH, check_frames=every_frame_is_the_picture),
    "nested-scenes": Scenario(
        lines([line for i in range(NESTING_DEPTH)
               for line in ("click " + SCENES[i % 3], "frames 1")], "close"),
        frames=NESTING_DEPTH, check_frames=every_frame_at_picture_size),
    # All clicks in one go: each scene starts inside the start of the one
    # before, whose start clears the stop flag again once the inner one ends,
    # so every level takes its own close; after the first nothing is shown.
    "nested-in-starts": Scenario(
        lines(["click Water"] * NESTING_DEPTH, "frames 3",
              [line for _ in range(NESTING_DEPTH) for line in ("close", "frames 1")]),
        frames=3, check_frames=every_frame_is_the_picture),
    "resizes-during-water": Scenario(
        lines("click Water", "frames 2",
              [line for w, h in RESIZES for line in ("resize %d %d" % (w, h), "frames 1")],
              "close"),
        frames=2 + len(RESIZES), check_frames=every_frame_is_the_picture),
    # A scene started with no display height fails at its first frame; the one
    # around it then draws that empty image and fails once the display can
    # draw again; after the next size change the display works again.
    "no-display-height": Scenario(
        lines("click Water", "frames 2", "resize 276 0", "frames 2", "click Water",
              "frames 2", "resize 276 185", "frames 2", "resize 300 200", "click Reset",
              "frames 1", "close"),
        frames=5, errors=[NO_BACK_BUFFER, NO_BACK_BUFFER], check_frames=last_frame_is_the_picture),
    "moves-in-one-frame": Scenario(
        lines("click Water", "frames 1", ["move %d %d" % m for m in MOVES],
              ["down %d %d" % m for m in MOVES[::10]], "frames 3", "close"),
        frames=4, check_frames=after_moves_the_water_is_stirred),
    # Effects clicked right behind the close run unseen; the scene around them
    # then goes on unseen until the next close (here the --max-frames one).
    "close-then-clicks": Scenario(
        lines("click Water", "frames 3", "close", "click Fade1", "click Rain", "click Reset",
              "frames 200", "close"),
        frames=3, check_frames=every_frame_is_the_picture, max_frames=1000),
}
for _effect, _message in RESUMED_ON_EMPTY.items():
    SCENARIOS["resumed-on-empty-" + _effect] = Scenario(
        lines("click Reset", "click " + _effect, "frames 4", "resize 276 0", "click Water",
              "frames 5", "close"),
        frames=4, errors=[NO_BACK_BUFFER] + ([_message] if _message else []))


def picture_crc(path):
    return "%08x" % zlib.crc32(Picture(path).rows)


def run(args, name):
    scenario = SCENARIOS[name]
    with tempfile.TemporaryDirectory(prefix="vorlume-abuse-") as workdir:
        script = os.path.join(workdir, name + ".txt")
        with open(script, "w") as f:
            f.write("\n".join(scenario.script) + "\n")
        # The recorder needs no runtime directory: none is given.
        env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
        command = [args.record, "--checksums"]
        if scenario.max_frames:
            command += ["--max-frames", str(scenario.max_frames)]
        result = subprocess.run(command + [script], capture_output=True, text=True, env=env)
    check(result.returncode == 0, "exit status %d; stderr: %s" %
          (result.returncode, result.stderr[-2000:]))
    frames = [tuple(line.split()) for line in result.stdout.splitlines()]
    check(all(len(f) == 3 for f in frames), "malformed checksum lines")
    if scenario.frames is not None:
        check(len(frames) == scenario.frames,
              "%d frames shown, not %d" % (len(frames), scenario.frames))
    errors = result.stderr.splitlines()
    check(len(errors) == len(scenario.errors) and
          all(piece in line for piece, line in zip(scenario.errors, errors)),
          "error lines %r, expected ones with %r" % (errors, scenario.errors))
    if scenario.check_frames:
        problem = scenario.check_frames(frames, picture_crc(args.picture))
        check(problem is None, problem)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record")
    parser.add_argument("--picture")
    return run_case(parser, SCENARIOS, lambda args: run(args, args.case))


if __name__ == "__main__":
    sys.exit(main())
