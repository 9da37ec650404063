#!/usr/bin/env python3
"""A long run of rain with the pointer stirring it, at two lengths.

    long_run.py --record R --frames N [--shorter M]

Plays "rain" for N frames with a pointer move before every frame, ended by
--max-frames. Every frame must be shown and the run must end cleanly. With
--shorter, the same script is also cut short by --max-frames after M frames
and the peak memory of both runs is compared: a run that keeps nothing per
frame needs no more memory for more frames (the script itself, the same in
both, is held whole). Prints the peak resident set of each run.
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile

# Allowance for what differs between two runs that keep nothing per frame
# (allocator and sanitizer pools settling); far below what even 100 bytes a
# frame would add over the longer run.
GROWTH_ALLOWANCE_KB = 6 * 1024


def pointer_path(frames):
    # Circles round the middle of the display, so drops land all over it.
    for i in range(frames):
        angle = i * 0.05
        yield (138 + int(100 * math.cos(angle)), 92 + int(70 * math.sin(angle * 1.3)))


def write_script(workdir, frames):
    script = os.path.join(workdir, "rain.txt")
    with open(script, "w") as f:
        f.write("click Rain\n")
        for x, y in pointer_path(frames):
            f.write("move %d %d\nframes 1\n" % (x, y))
    return script


def run(record, script, frames, workdir):
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(workdir, "runtime"))
    # Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB
    # by default, which a long run fills; a small one lets the comparison see
    # the program's own memory. Without the sanitizer this is ignored.
    env["ASAN_OPTIONS"] = ":".join(
        filter(None, [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=8"]))
    errors_path = os.path.join(workdir, "stderr-%d.txt" % frames)
    with open(errors_path, "w") as errors:
        process = subprocess.Popen(
            [record, "--checksums", "--max-frames", str(frames), script],
            stdout=subprocess.PIPE, stderr=errors, env=env)
        shown = sum(1 for _ in process.stdout)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
    with open(errors_path) as f:
        error_text = f.read()
    problems = []
    if process.returncode != 0:
        problems.append("exit status %d: %s" % (process.returncode, error_text[-2000:]))
    elif error_text:
        problems.append("unexpected output on stderr: %s" % error_text[-2000:])
    if shown != frames:
        problems.append("%d frames shown, not %d" % (shown, frames))
    # ru_maxrss is in kilobytes on Linux.
    print("%d frames: peak resident set %d KB" % (frames, usage.ru_maxrss))
    return usage.ru_maxrss, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--shorter", type=int)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vorlume-long-") as workdir:
        os.mkdir(os.path.join(workdir, "runtime"), 0o700)
        script = write_script(workdir, args.frames)
        problems = []
        if args.shorter:
            short_peak, found = run(args.record, script, args.shorter, workdir)
            problems += found
        long_peak, found = run(args.record, script, args.frames, workdir)
        problems += found
        if args.shorter and long_peak > short_peak + GROWTH_ALLOWANCE_KB:
            problems.append("peak memory grew from %d KB to %d KB with the frames" %
                            (short_peak, long_peak))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
