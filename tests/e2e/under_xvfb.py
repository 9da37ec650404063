#!/usr/bin/env python3
"""Runs a test program on Qt's xcb platform under an Xvfb of its own.

    under_xvfb.py PROGRAM [ARGUMENTS...]

The exit status is the program's. Frames go straight to X unless the
environment already says VORLUME_DIRECT_X11=0.
"""

import signal
import subprocess
import sys

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import XSession


def main():
    # A test runner's timeout ends us with SIGTERM: still stop Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    command = sys.argv[1:]
    if not command:
        print(__doc__)
        return 2
    with XSession(command[0], None) as session:
        env = dict(session.env, QT_QPA_PLATFORM="xcb")
        return subprocess.run(command, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
