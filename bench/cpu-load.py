#!/usr/bin/env python3
"""CPU load of the real program animating in a window under Xvfb.

Starts Xvfb and `vorlume`, clicks a button, lets the effect settle for two
seconds, then reads the process's user + system ticks from /proc over the
measuring time and prints them as a share of one core.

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
    with open("/proc/%d/stat" % pid) as f:
        # The command name may hold spaces; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    utime, stime = int(fields[11]), int(fields[12])
    return (utime + stime) / os.sysconf("SC_CLK_TCK")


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
    load = 100.0 * (after - before) / (end - start)
    print("%s: %.2f %% of one core over %.1f s (%.2f s of CPU)" %
          (args.button, load, end - start, after - before))


if __name__ == "__main__":
    main()
