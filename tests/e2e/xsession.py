"""A private X server with Vorlume in it, driven as a person drives it.

Each test starts its own Xvfb on a free display number picked at random,
starts the real program there, moves and clicks the pointer with
xdotool, reads the screen back with ImageMagick's import and sends the close
request a window manager would send. Everything is stopped again on exit.
"""

import os
import random
import shutil
import signal
import subprocess
import tempfile
import time

# Display numbers tried for a test's own X server, and how many tries.
DISPLAY_NUMBERS = (100, 30000)
XVFB_ATTEMPTS = 20

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768

# The window as stored: a display area above a 56-pixel panel of buttons.
CLIENT_WIDTH = 276
CLIENT_HEIGHT = 241
DISPLAY_HEIGHT = 185
PANEL_HEIGHT = 56

# Name -> (left, top, width, height) in panel coordinates.
BUTTONS = {
    "Fade1": (3, 3, 45, 25),
    "Fade2": (48, 3, 45, 25),
    "Fade3": (93, 3, 45, 25),
    "Rotate": (138, 3, 45, 25),
    "Distort": (183, 3, 45, 25),
    "Distort2": (228, 3, 45, 25),
    "Ink": (3, 28, 45, 25),
    "Water": (48, 28, 45, 25),
    "Rain": (93, 28, 45, 25),
    "PlayWater": (138, 28, 90, 25),
    "Reset": (228, 28, 45, 25),
}


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def run_case(parser, names, run):
    """The main of a test script of named cases: --list prints the names for
    CTest; otherwise the case named runs, and a failure prints FAIL and gives
    status 1. parser holds the script's own options; run(args) runs the case."""
    parser.add_argument("--list", action="store_true")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        print(";".join(names))
        return 0
    if args.case not in names:
        parser.error("unknown case %r" % args.case)
    try:
        run(args)
    except TestFailure as failure:
        print("FAIL %s: %s" % (args.case, failure))
        return 1
    print("ok %s" % args.case)
    return 0


def wait_for(what, probe, timeout=60.0, interval=0.05):
    """Polls probe() until it returns something true; that value is returned.

    The deadline is generous: on a busy two-core machine the program and Xvfb
    can take many seconds to map a window."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Shot:
    """An RGB screenshot of a rectangle of the screen."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.data[start:start + width * 3])
        return Shot(width, height, b"".join(rows))

    def grey_rows(self):
        """The grey levels, row by row; None when any pixel is not grey."""
        red = self.data[0::3]
        if red != self.data[1::3] or red != self.data[2::3]:
            return None
        return red


class Picture:
    """The stored picture: a packed 8-bit bitmap, bottom-up rows of 276 bytes."""

    HEADER_BYTES = 1064
    WIDTH = 276
    HEIGHT = 185

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        check(len(data) == self.HEADER_BYTES + self.WIDTH * self.HEIGHT,
              "%s: unexpected size %d" % (path, len(data)))
        pixels = data[self.HEADER_BYTES:]
        # Top row first, as the screen shows it.
        self.rows = b"".join(
            pixels[(self.HEIGHT - 1 - y) * self.WIDTH:(self.HEIGHT - y) * self.WIDTH]
            for y in range(self.HEIGHT))

    def value(self, x, y):
        return self.rows[y * self.WIDTH + x]


def first_difference(grey, expected, width):
    """Where two equally sized grey images first differ, as text, or None."""
    if grey == expected:
        return None
    for i, (a, b) in enumerate(zip(grey, expected)):
        if a != b:
            return "(%d, %d) shows %d instead of %d" % (i % width, i // width, a, b)
    return "sizes differ"


def run_tool(*args, timeout=20):
    return subprocess.run(args, check=True, capture_output=True, text=True,
                          timeout=timeout).stdout


class XSession:
    """Xvfb, one Vorlume in it, and the means to use it."""

    def __init__(self, program, send_close, extra_env=None,
                 screen=(SCREEN_WIDTH, SCREEN_HEIGHT), depth=24, more_screens=()):
        self.program = program
        self.send_close_tool = send_close
        self.extra_env = extra_env or {}
        self.screen = screen
        self.depth = depth
        # The sizes of X screens 1, 2... beside screen 0, the one DISPLAY names.
        self.more_screens = more_screens
        self.workdir = tempfile.mkdtemp(prefix="vorlume-e2e-")
        self.xvfb = None
        self.app = None
        self.env = None
        self.window_id = None
        # The window's place on the screen and its size.
        self.x = self.y = self.width = self.height = None

    # -- the X server ----------------------------------------------------

    def __enter__(self):
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                     "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"):
            self.env.pop(name, None)
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        for _ in range(XVFB_ATTEMPTS):
            if self.start_xvfb(random.randrange(*DISPLAY_NUMBERS)):
                return self
        raise TestFailure("no Xvfb started (see %s/xvfb.log)" % self.workdir)

    def start_xvfb(self, number):
        """Starts Xvfb on display :number; False when that one is taken.

        The number is drawn at random from a wide range rather than taken as
        the lowest free one: tests that run side by side then rarely meet, and
        a server that is still shutting down never hands its number (and its
        socket's removal) to the next test."""
        if (os.path.exists("/tmp/.X%d-lock" % number) or
                os.path.exists("/tmp/.X11-unix/X%d" % number)):
            return False
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.workdir, "xvfb.log"), "a")
        self.xvfb = subprocess.Popen(
            # -noreset: by default the server resets once its last client has
            # gone, and a client that connects during the reset is refused;
            # tests connect and leave many times over.
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx%d" % (self.screen + (self.depth,))] +
            [argument for i, size in enumerate(self.more_screens, 1)
             for argument in ("-screen", str(i), "%dx%dx%d" % (size + (self.depth,)))] +
            ["-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            # The server writes its display number once it accepts connections;
            # the pipe just closes when it gives up.
            ready = pipe.readline().strip() == str(number).encode()
        self.env["DISPLAY"] = ":%d" % number
        if ready:
            try:
                self.x_tool("xwininfo", "-root", timeout=10)
                return True
            except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
                pass
        self.stop_xvfb()
        return False

    def stop_xvfb(self):
        if self.xvfb is None:
            return
        self.xvfb.send_signal(signal.SIGTERM)
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()
        self.xvfb = None

    def __exit__(self, *exc):
        if self.app is not None and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        self.stop_xvfb()
        if exc[0] is None:
            shutil.rmtree(self.workdir, ignore_errors=True)
        else:
            print("kept for inspection: %s" % self.workdir)
        return False

    def x_tool(self, *args, timeout=20):
        return subprocess.run(args, check=True, capture_output=True, text=True,
                              env=self.env, timeout=timeout).stdout

    # -- the program -----------------------------------------------------

    def start(self):
        env = dict(self.env)
        env.update(self.extra_env)
        self.stdout_path = os.path.join(self.workdir, "vorlume.out")
        self.stderr_path = os.path.join(self.workdir, "vorlume.err")

        def launch():
            self.app = subprocess.Popen([self.program], env=env, cwd=self.workdir,
                                        stdin=subprocess.DEVNULL,
                                        stdout=open(self.stdout_path, "w"),
                                        stderr=open(self.stderr_path, "w"))

        def window_or_exit():
            if self.app.poll() is None:
                return self.find_window("Vorlume")
            # Now and then, on a loaded machine, a fresh Xvfb that has answered
            # xwininfo still refuses the next client: that is the test's X
            # server, not the program, so the program gets one more start.
            refused = ("cannot connect to the X display", "could not connect to display")
            if self.launches == 1 and any(text in self.stderr_text() for text in refused):
                print("the X server refused the program's first connection; starting it again")
                time.sleep(0.5)
                self.launches += 1
                launch()
                return None
            raise TestFailure("the program ended with status %d before showing its window; "
                              "stderr: %s" % (self.app.returncode, self.stderr_text()[-500:]))

        self.launches = 1
        launch()
        self.window_id = wait_for("the window Vorlume", window_or_exit)
        wait_for("the window to be shown", self.window_viewable)
        self.read_geometry()
        return self

    def top_level_windows(self):
        """(id, name) of every top-level window that is shown."""
        for attempt in range(5):
            try:
                out = self.x_tool("xwininfo", "-root", "-children")
                break
            except subprocess.CalledProcessError:
                # A window went while xwininfo read its name: look again.
                if attempt == 4:
                    raise
        windows = []
        for line in out.splitlines():
            line = line.strip()
            if not line.startswith("0x") or '"' not in line:
                continue
            window_id = line.split()[0]
            name = line.split('"')[1]
            windows.append((window_id, name))
        return [(w, n) for w, n in windows if self.viewable(w)]

    def find_window(self, name):
        for window_id, window_name in self.top_level_windows():
            if window_name == name:
                return window_id
        return None

    def viewable(self, window_id):
        try:
            out = self.x_tool("xwininfo", "-id", window_id)
        except subprocess.CalledProcessError:
            return False  # gone meanwhile
        return "Map State: IsViewable" in out

    def window_viewable(self):
        return self.viewable(self.window_id)

    def window_info(self, window_id=None):
        out = self.x_tool("xwininfo", "-id", window_id or self.window_id)
        info = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        return out, info

    def read_geometry(self):
        _, info = self.window_info()
        self.x = int(info["Absolute upper-left X"])
        self.y = int(info["Absolute upper-left Y"])
        self.width = int(info["Width"])
        self.height = int(info["Height"])
        return self.x, self.y, self.width, self.height

    def exit_status(self, timeout):
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def running(self):
        return self.app.poll() is None

    def stderr_text(self):
        with open(self.stderr_path) as f:
            return f.read()

    # -- input -------------------------------------------------------------

    def button_centre(self, name, scale=1):
        """Screen position of a button's centre, for the current window size."""
        left, top, width, height = BUTTONS[name]
        panel_top = self.height - PANEL_HEIGHT * scale
        return (int(self.x + (left + width // 2) * scale),
                int(self.y + panel_top + (top + height // 2) * scale))

    def click_button(self, *names, scale=1):
        """Clicks the buttons one after the other, as quickly as xdotool can."""
        args = ["xdotool"]
        for name in names:
            x, y = self.button_centre(name, scale)
            args += ["mousemove", "--sync", str(x), str(y), "click", "1"]
        self.x_tool(*args)

    def move_pointer(self, display_x, display_y):
        """Moves the pointer to a position in the display area."""
        self.x_tool("xdotool", "mousemove", "--sync", str(self.x + display_x),
                    str(self.y + display_y))

    def send_close(self, window_id=None):
        subprocess.run([self.send_close_tool, window_id or self.window_id], check=True,
                       env=self.env, timeout=20)

    def children_within(self, width, height, exactly=False):
        """True when every shown child window of the main window (the display
        area's own, on X11) lies within width x height; with exactly, when
        each also has that size."""
        out = self.x_tool("xwininfo", "-children", "-id", self.window_id)
        for line in out.splitlines():
            line = line.strip()
            if not line.startswith("0x") or not self.viewable(line.split()[0]):
                continue
            size, _, place = line.split()[-2].partition("+")
            w, h = (int(v) for v in size.split("x"))
            x, y = (int(v) for v in place.split("+"))
            if x + w > width or y + h > height or (exactly and (w, h) != (width, height)):
                return False
        return True

    def resize_window(self, width, height):
        """Resizes the window directly: there is no window manager to ask.
        Returns once the program has laid the window out anew: a click on the
        panel must not land in the display area's own window at its old size."""
        self.x_tool("xdotool", "windowsize", "--sync", self.window_id, str(width), str(height))
        wait_for("the window to be %dx%d" % (width, height),
                 lambda: self.read_geometry()[2:] == (width, height))
        # Grown, the display area's window must have grown too: until then the
        # panel may not have moved down to where a click will look for it.
        display = (width, max(0, height - PANEL_HEIGHT))
        wait_for("the display area's window to take the new size",
                 lambda: self.children_within(*display, exactly=min(display) > 0))

    # -- the screen ----------------------------------------------------------

    def shot(self, left, top, width, height):
        """The screen rectangle at (left, top) relative to the window."""
        data = subprocess.run(
            ["import", "-window", "root", "-crop",
             "%dx%d+%d+%d" % (width, height, self.x + left, self.y + top),
             "-depth", "8", "rgb:-"],
            check=True, capture_output=True, env=self.env, timeout=20).stdout
        check(len(data) == width * height * 3,
              "screenshot of %d bytes for %dx%d" % (len(data), width, height))
        return Shot(width, height, data)

    def window_shot(self):
        return self.shot(0, 0, self.width, self.height)

    def display_shot(self, width=CLIENT_WIDTH, height=DISPLAY_HEIGHT):
        return self.shot(0, 0, width, height)

    def save_png(self, path, left, top, width, height):
        subprocess.run(
            ["import", "-window", "root", "-crop",
             "%dx%d+%d+%d" % (width, height, self.x + left, self.y + top), "+repage",
             "-strip", path],
            check=True, env=self.env, timeout=20)
