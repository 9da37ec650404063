#!/usr/bin/env python3
"""CPU load of the real program animating in a window under Xvfb.

Starts Xvfb and `vorlume`, clicks a button, lets the effect settle for two
seconds, then reads the time its threads ran from /proc over the measuring
time and prints it as a share of one core.

    bench/cpu-load.py BUILD/first/vorlume BUILD/tests/e2e/vorlume-send-close [--button Rain]
                      [--seconds 30]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession  # noqa: E402


def cpu_seconds(pid):
    """Seconds all the process's threads have run so far, from the scheduler's
    own accounting (/proc/PID/task/TID/schedstat, in nanoseconds), which is
    exact where the user and system ticks of /proc/PID/stat are samples."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # the thread ended meanwhile
    return total / 1e9


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("send_close")
    parser.add_argument("--button", default="Rain")
    parser.add_argument("--seconds", type=float, default=30.0)
    args = parser.parse_args()
    if args.seconds <= 0:
        parser.error("--seconds must be above 0, not %g" % args.seconds)

    with XSession(os.path.abspath(args.program), os.path.abspath(args.send_close)) as s:
        s.start()
        s.click_button(args.button)
        time.sleep(2.0)
        pid = s.app.pid
        before, start = cpu_seconds(pid), time.monotonic()
        time.sleep(args.seconds)
        after, end = cpu_seconds(pid), time.monotonic()
        s.send_close()
        s.app.wait(timeout=30)
    used, seconds = after - before, end - start
    print("%s: %.2f %% of one core over %.1f s (%.3f s of CPU)" %
          (args.button, 100.0 * used / seconds, seconds, used))


if __name__ == "__main__":
    main()
