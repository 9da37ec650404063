#!/usr/bin/env python3
"""vorlume-saver under an Xvfb of its own, as XScreenSaver and people run it.

    saver_test.py --program P --record R --test-window T --send-close S CASE
    saver_test.py --list

Every case starts its own Xvfb and saver, and judges the screen, the saver's
standard error and its exit status. The effects play on a picture of the
area's size (of 1/N of it in N x N blocks), which fills the area.
"""

import argparse
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import BUTTONS, TestFailure, XSession, check, run_case, wait_for

SCREEN = (1024, 768)
PICTURE = (276, 185)
# Generous: a loaded two-core machine. What the saver takes is printed.
EXIT_WITHIN = 5.0


class SaverSession(XSession):
    """Xvfb with one saver in it, started with the given arguments."""

    def __init__(self, args, screen=SCREEN, more_screens=()):
        super().__init__(args.program, args.send_close, screen=screen, more_screens=more_screens)
        self.args = args
        self.window_tool = None

    def __exit__(self, *exc):
        if self.window_tool is not None:
            self.window_tool.kill()
            self.window_tool.wait()
        return super().__exit__(*exc)

    def start_saver(self, *options, env=None):
        full_env = dict(self.env)
        # A home of the test's own: no ~/.xscreensaver chooses pictures.
        full_env["HOME"] = self.workdir
        full_env.update(env or {})
        self.stderr_path = os.path.join(self.workdir, "saver.err")
        for attempt in range(2):
            self.app = subprocess.Popen([self.program, *options], env=full_env, cwd=self.workdir,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=open(self.stderr_path, "w"))
            # Now and then a fresh Xvfb refuses a client on a loaded machine:
            # that is the test's X server, and the saver gets one more start.
            time.sleep(0.3)
            if attempt == 0 and self.app.poll() == 1 and \
                    "cannot connect" in self.stderr_text():
                print("the X server refused the saver's connection; starting it again")
                continue
            break
        return self.app

    def saver_window(self):
        def found():
            check(self.running(), "the saver ended with status %s; stderr: %s"
                  % (self.app.returncode, self.stderr_text()[-300:]))
            return self.find_window("vorlume-saver")
        return wait_for("the saver's window", found)

    def run_saver(self, *options, env=None, timeout=30):
        """Runs a saver that is to end by itself: (status, standard error)."""
        self.start_saver(*options, env=env)
        status = self.exit_status(timeout)
        check(status is not None, "%s did not end" % " ".join(options))
        return status, self.stderr_text()

    def make_window(self, width, height, virtual_root=False):
        """A plain window at the top-left corner, marked as the virtual root
        when asked; its id."""
        self.window_tool = subprocess.Popen([self.args.test_window, str(width), str(height)] +
                                            (["--virtual-root"] if virtual_root else []),
                                            env=self.env, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, text=True)
        return self.window_tool.stdout.readline().strip()

    def tell_window(self, command):
        self.window_tool.stdin.write(command + "\n")
        self.window_tool.stdin.flush()
        check(self.window_tool.stdout.readline().strip() == "ok", "the window did not " + command)

    def screen_shot(self, left, top, width, height, display=None):
        """Of X screen 0, or of the display named."""
        env = dict(self.env, DISPLAY=display or self.env["DISPLAY"])
        data = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
             "-depth", "8", "rgb:-"],
            check=True, capture_output=True, env=env, timeout=20).stdout
        check(len(data) == width * height * 3, "screenshot of %d bytes" % len(data))
        return data

    def picture_box(self, width, height, display=None):
        """(left, top, width, height) of what is not black in the screen's
        top-left width x height, or None."""
        data = self.screen_shot(0, 0, width, height, display)
        rows = [y for y in range(height) if any(data[y * width * 3:(y + 1) * width * 3])]
        if not rows:
            return None
        columns = [x for x in range(width)
                   if any(any(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for y in rows)]
        return (columns[0], rows[0], columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1)

    def wait_for_picture_centred_in(self, width, height, size=None, display=None):
        size = size or (width, height)
        expected = ((width - size[0]) // 2, (height - size[1]) // 2) + size
        last = []

        def centred():
            last[:] = [self.picture_box(width, height, display)]
            return last[0] == expected

        try:
            wait_for("the picture centred in %dx%d" % (width, height), centred, timeout=30,
                     interval=0.2)
        except TestFailure:
            raise TestFailure("the picture lies at %s, not %s" % (last[0], expected))

    def wait_ended(self, what):
        started = time.monotonic()
        status = self.exit_status(30)
        took = time.monotonic() - started
        check(status is not None, "the saver still runs after " + what)
        check(status == 0, "the saver ended with status %d after %s; stderr: %s"
              % (status, what, self.stderr_text()[-300:]))
        print("ended %.0f ms after %s" % (took * 1000, what))
        check(took < EXIT_WITHIN, "the saver took %.1f s to end after %s" % (took, what))


def make_picture(session, name, size="600x400"):
    path = os.path.join(session.workdir, name)
    subprocess.run(["convert", "-size", size, "-define", "gradient:angle=45", "gradient:red-blue",
                    "-fill", "yellow", "-draw", "circle 300,200 300,120", path],
                   check=True, timeout=30)
    return path


# -- where it draws ----------------------------------------------------------

def case_own_window(args):
    """Its own window shows the picture in the middle; Escape ends it."""
    with SaverSession(args) as s:
        s.start_saver("--effects", "water", "--seed", "3")
        s.window_id = s.saver_window()
        s.wait_for_picture_centred_in(800, 600)
        # The pointer does nothing: clicks and moves over still water stir nothing.
        still = s.screen_shot(262, 207, *PICTURE)
        for x, y in ((400, 300), (300, 250), (500, 350), (410, 290)):
            s.x_tool("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
        time.sleep(0.5)
        check(s.screen_shot(262, 207, *PICTURE) == still, "the pointer stirred the water")
        check(s.running(), "the saver ended at a click")
        # Typed on the keyboard, to the window under the pointer (with --window,
        # xdotool may fail when the window goes before it is done with it).
        s.x_tool("xdotool", "key", "Escape")
        s.wait_ended("Escape")


def case_own_window_close(args):
    with SaverSession(args) as s:
        s.start_saver("--effects", "rain")
        s.window_id = s.saver_window()
        s.wait_for_picture_centred_in(800, 600)
        s.send_close()
        s.wait_ended("the close request")


def case_fullscreen(args):
    with SaverSession(args) as s:
        s.start_saver("--fullscreen", "--effects", "fade2")
        s.window_id = s.saver_window()
        s.read_geometry()
        check((s.width, s.height) == SCREEN, "a window of %dx%d" % (s.width, s.height))
        s.wait_for_picture_centred_in(*SCREEN)


def case_xscreensaver_window(args):
    """XScreenSaver's window, handed over in XSCREENSAVER_WINDOW with --root;
    the saver ends when the window goes."""
    with SaverSession(args) as s:
        window = s.make_window(500, 400)
        s.start_saver("--root", "--effects", "rain", env={"XSCREENSAVER_WINDOW": window})
        s.wait_for_picture_centred_in(500, 400)
        check(s.picture_box(*SCREEN) == (0, 0, 500, 400), "drawn outside the window")
        s.tell_window("destroy")
        s.wait_ended("its window was destroyed")


def case_window_id(args):
    with SaverSession(args) as s:
        window = s.make_window(300, 600)
        s.start_saver("--window-id", str(int(window, 16)), "--effects", "ink")
        s.wait_for_picture_centred_in(300, 600)


def case_window_id_with_root(args):
    """XScreenSaver's settings program runs the programs line's --root with
    --window-id added for its preview pane: the frames, the recorder's, go
    into that window and nowhere else."""
    with SaverSession(args) as s:
        area = (320, 240)
        expected = recorded_crcs(args, s.workdir, "ink", None, area, 2)
        window = s.make_window(*area)
        s.start_saver("--root", "--window-id", window, "--effects", "ink", "--seed", "2")
        s.wait_for_picture_centred_in(*area)
        check(s.picture_box(*SCREEN) == (0, 0) + area, "drawn outside the window")
        check_shows_recorded(s, area, 1, expected, False, "ink in the preview's window")


def case_root(args):
    """--root without XScreenSaver: the desktop's background."""
    with SaverSession(args) as s:
        s.start_saver("--root", "--effects", "water")
        s.wait_for_picture_centred_in(*SCREEN)
        s.app.send_signal(signal.SIGTERM)
        s.wait_ended("SIGTERM")


def case_virtual_root(args):
    """--root under a window manager with virtual roots: the window named in
    __SWM_VROOT stands for the root."""
    with SaverSession(args) as s:
        s.make_window(400, 300, virtual_root=True)
        s.start_saver("--root", "--effects", "water")
        s.wait_for_picture_centred_in(400, 300)
        check(s.screen_shot(500, 400, 1, 1) == b"\0\0\0", "the saver drew on the root window")


def case_resize(args):
    """Size changes of the window are followed, during rain and while a
    rotation that has ended (64 frames, about a second) holds its last frame:
    the effect starts again with the same seed on a picture of the new size,
    in the place of the recorder's frames at that size."""
    for effect in ("rain", "rotate"):
        with SaverSession(args) as s:
            sizes = ((400, 300), (900, 700), (601, 501))
            frames = [recorded_frames(args, s.workdir, effect, None, play_size(area, 2), 9)
                      for area in sizes]
            saver_in_window(s, sizes[0], "--effects", effect, "--pixel-size", "2", "--cycle",
                            "600", "--seed", "9")
            if effect == "rotate":
                wait_for("the rotation's last frame",
                         lambda: shown_crc(s, sizes[0], 2, False) == frames[0][-1], timeout=30,
                         interval=0.1)
            else:
                check_shows_recorded(s, sizes[0], 2, set(frames[0]), False, effect, shots=3)
            for area, expected in zip(sizes[1:], map(set, frames[1:])):
                s.tell_window("resize %d %d" % area)
                s.wait_for_picture_centred_in(*area)
                # The last frame, shown again in the new area, until the next one.
                wait_for("%s's frames in %dx%d" % (effect, area[0], area[1]),
                         lambda: shown_crc(s, area, 2, False) in expected, timeout=20,
                         interval=0.1)
                check_shows_recorded(s, area, 2, expected, False, effect, shots=3)


def case_cycle(args):
    """The water scene that never ends is stopped at its cycle's end and the
    next effect plays, fade1's uniform field; then the sequence starts again."""
    with SaverSession(args) as s:
        window = s.make_window(*PICTURE)
        s.start_saver("--root", "--effects", "rain,fade1", "--cycle", "2",
                      env={"XSCREENSAVER_WINDOW": window})
        s.wait_for_picture_centred_in(*PICTURE)

        def uniform(shot):
            return shot == shot[:3] * (len(shot) // 3)

        for what, wanted in (("fade1's uniform field", True), ("rain again", False)):
            wait_for(what, lambda: uniform(s.screen_shot(0, 0, *PICTURE)) == wanted,
                     timeout=15, interval=0.1)
        check(s.running(), "the saver ended")


def case_ended_hands_over(args):
    """An effect that ends before its cycle holds its last frame for a tenth
    of the cycle, then the next plays: ink's last frame, then fade1's uniform
    field long before the 100 s cycle is over."""
    with SaverSession(args) as s:
        area = (160, 120)
        last = recorded_frames(args, s.workdir, "ink", None, area, 3)[-1]
        saver_in_window(s, area, "--effects", "ink,fade1", "--cycle", "100", "--seed", "3")
        wait_for("ink's last frame", lambda: shown_crc(s, area, 1, False) == last, timeout=30,
                 interval=0.1)
        held = time.monotonic()

        def uniform():
            shot = s.screen_shot(0, 0, *area)
            return shot == shot[:3] * (len(shot) // 3)

        wait_for("fade1 after ink", uniform, timeout=40, interval=0.2)
        print("fade1 %.1f s after ink's last frame" % (time.monotonic() - held))


# -- signals -------------------------------------------------------------------

def ends_at(sig):
    def case(args):
        with SaverSession(args) as s:
            window = s.make_window(640, 480)
            s.start_saver("--root", "--effects", "playwater", "--pixel-size", "2",
                          env={"XSCREENSAVER_WINDOW": window})
            s.wait_for_picture_centred_in(640, 480)
            time.sleep(1)
            s.app.send_signal(sig)
            s.wait_ended(signal.Signals(sig).name + " during a water scene")
    return case


# -- pictures --------------------------------------------------------------------

def case_folder(args):
    """A random picture of the folder for each effect, subfolders too; a
    picture that cannot be read named once, the rest played."""
    with SaverSession(args) as s:
        folder = os.path.join(s.workdir, "pictures")
        os.makedirs(os.path.join(folder, "sub"))
        make_picture(s, "pictures/good.png")
        make_picture(s, "pictures/sub/good.jpg", "300x500")
        bad = {"notes.txt": b"not a picture\n", "sub/cut.png": open(
            os.path.join(folder, "good.png"), "rb").read()[:200], "sub/empty.gif": b""}
        for name, data in bad.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        window = s.make_window(400, 300)
        s.start_saver("--root", "--effects", "fade3", "--cycle", "1", "--seed", "11",
                      "--picture", folder, env={"XSCREENSAVER_WINDOW": window})
        s.wait_for_picture_centred_in(400, 300)
        time.sleep(8)
        check(s.running(), "the saver ended; stderr: " + s.stderr_text())
        # The colour of the pictures, not the stored grey one.
        data = s.screen_shot(200, 150, 1, 1)
        check(not data[0] == data[1] == data[2], "a grey pixel at the centre")
        # Only the cut picture is named, once: the others are no pictures by
        # their first bytes, and are passed over silently.
        lines = s.stderr_text().splitlines()
        check(lines == ["vorlume-saver: skipping '%s': %s" % (os.path.join(folder, "sub/cut.png"),
                                                               lines[0].split("': ", 1)[-1])]
              if lines else False, "not one line for the cut picture alone: %s" % lines)


GETIMAGE_FOLDER = "/usr/libexec/xscreensaver"
# Runs in a row that --grab must all show the desktop in.
GRAB_RUNS = 20
BLUE = b"\x30\x80\xc0"


def grab(args, helper):
    """--grab shows the desktop, painted blue, in colour. XScreenSaver's
    helper takes the desktop without the window in its top-left corner that
    the saver draws in; the root window read directly holds that window,
    black, in the top-left of the picture."""
    with SaverSession(args) as s:
        # Xvfb resets the desktop when its last client leaves: the window first.
        window = s.make_window(300, 200)
        s.x_tool("xsetroot", "-solid", "#3080c0")
        path = s.env["PATH"]
        if helper:
            check(os.path.exists(os.path.join(GETIMAGE_FOLDER, "xscreensaver-getimage")),
                  "no xscreensaver-getimage: install Debian's xscreensaver-data")
            path = GETIMAGE_FOLDER + os.pathsep + path
        # As where only xscreensaver-data is installed: no daemon's resources.
        s.start_saver("--root", "--grab", "--effects", "fade3",
                      env={"XSCREENSAVER_WINDOW": window, "PATH": path,
                           "XFILESEARCHPATH": os.path.join(s.workdir, "no-resources", "%N")})
        s.wait_for_picture_centred_in(300, 200)
        # Fade3 ends on the picture (and some pixels reach it before others).
        corner = BLUE if helper else b"\0\0\0"
        shots = []

        def ended():
            shots[:] = [s.screen_shot(150, 100, 1, 1), s.screen_shot(15, 10, 1, 1)]
            return shots == [BLUE, corner]

        try:
            wait_for("the desktop's colour", ended, timeout=20, interval=0.2)
        except TestFailure:
            raise TestFailure("the picture's centre and top-left corner show %r" % shots)


def case_grab(args):
    grab(args, helper=False)


def case_grab_helper(args):
    grab(args, helper=True)


def case_grab_root_again(args):
    """--root --grab again and again on the desktop, windows coming and
    going over it between the runs: each run shows the desktop, never black.
    Drawing on the root must leave the desktop's background as it was, for
    the server paints what a window uncovers with it."""
    with SaverSession(args) as s:
        s.x_tool("xsetroot", "-solid", "#3080c0")
        centre = (SCREEN[0] // 2, SCREEN[1] // 2, 1, 1)
        black = 0
        for run in range(GRAB_RUNS):
            s.start_saver("--root", "--grab", "--effects", "water")
            time.sleep(0.5)
            wait_for("the saver's picture",
                     lambda: s.screen_shot(*centre) in (BLUE, b"\0\0\0"), timeout=20,
                     interval=0.1)
            if s.screen_shot(*centre) != BLUE:
                black += 1
            s.app.send_signal(signal.SIGTERM)
            s.wait_ended("SIGTERM")
            # A window opened over the desktop and closed again.
            s.make_window(*SCREEN)
            s.tell_window("destroy")
            s.window_tool.stdin.close()
            s.window_tool.wait()
            s.window_tool = None
        check(black == 0, "the desktop shown black in %d of %d runs" % (black, GRAB_RUNS))


RED = b"\xc0\x40\x20"


def case_xscreensaver_settings(args):
    """Without --picture or --grab, ~/.xscreensaver's picture settings choose,
    through XScreenSaver's helper: the desktop, painted blue, a random picture
    of the folder named (one, red), or where they allow neither, the stored
    grey picture."""
    check(os.path.exists(os.path.join(GETIMAGE_FOLDER, "xscreensaver-getimage")),
          "no xscreensaver-getimage: install Debian's xscreensaver-data")
    for settings, colour in (
            ("grabDesktopImages: True\nchooseRandomImages: False\n", BLUE),
            ("grabDesktopImages: False\nchooseRandomImages: True\n"
             "imageDirectory: ~/photos\n", RED),
            ("grabDesktopImages: False\nchooseRandomImages: False\n", None)):
        with SaverSession(args) as s:
            home = os.path.join(s.workdir, "home")
            os.makedirs(os.path.join(home, "photos"))
            # The helper passes over pictures smaller than 500 x 500, and fits
            # them inside the screen: this one, of the screen's shape, fills it.
            subprocess.run(["convert", "-size", "800x600", "xc:#c04020",
                            os.path.join(home, "photos", "red.png")], check=True, timeout=30)
            with open(os.path.join(home, ".xscreensaver"), "w") as f:
                f.write("mode: one\n" + settings)
            window = s.make_window(400, 300)
            s.x_tool("xsetroot", "-solid", "#3080c0")
            s.start_saver("--root", "--effects", "water", env={
                "XSCREENSAVER_WINDOW": window, "HOME": home,
                "PATH": GETIMAGE_FOLDER + os.pathsep + s.env["PATH"]})
            s.wait_for_picture_centred_in(400, 300)
            shown = []

            def as_chosen():
                shown[:] = [s.screen_shot(200, 150, 1, 1)]
                return shown[0] == colour if colour else len(set(shown[0])) == 1

            try:
                wait_for("the picture the settings choose", as_chosen, timeout=20, interval=0.2)
            except TestFailure:
                raise TestFailure("with %r the centre shows %r" % (settings, shown))


# -- bad input ---------------------------------------------------------------------

BAD_INPUT = [
    # (arguments, what the line must name)
    (["--effects", "rain,hail"], "'hail'"),
    (["--cycle", "ten"], "--cycle 'ten'"),
    (["--pixel-size", "9"], "--pixel-size '9'"),
    (["--delay", "0.5"], "--delay '0.5'"),
    (["--fps", "30"], "--fps takes no value; the frame rate limit is --delay MICROSECONDS"),
    (["--window-id", "0x7fffff0", "--window-id", "0x7fffff1"], "--window-id"),
    (["--seed", "-4"], "--seed '-4'"),
    (["--fit", "fill"], "--fit 'fill'"),
    (["--sparkle"], "'--sparkle'"),
    (["--picture", "{workdir}/missing.png"], "missing.png"),
    (["--picture", "{workdir}/missing"], "missing"),
    (["--picture", "{workdir}/unreadable"], "no picture in the folder can be read"),
    (["--picture", "{workdir}/empty"], "holds no files"),
    (["--picture", "{workdir}/words"], "the folder holds no pictures"),
    (["--picture", "{workdir}/unreadable/notes.txt"], "notes.txt"),
    (["--window-id", "0x7fffff0"], "0x7fffff0"),
    (["--root", "XSCREENSAVER_WINDOW=0x7fffff0"], "XSCREENSAVER_WINDOW 0x7fffff0"),
    (["--root", "XSCREENSAVER_WINDOW=window"], "XSCREENSAVER_WINDOW 'window'"),
]


def case_version(args):
    """--version: the name and CMake's project version, status 0, no display."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")) as f:
        version = re.search(r"project\(Vorlume VERSION ([0-9.]+)", f.read()).group(1)
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    done = subprocess.run([args.program, "--version"], capture_output=True, text=True, env=env,
                          timeout=30)
    check((done.returncode, done.stdout, done.stderr) == (0, "vorlume-saver %s\n" % version, ""),
          "--version: %r" % ((done.returncode, done.stdout, done.stderr),))


def case_bad_input(args):
    """One line naming it, status 2, and nothing drawn: the desktop, painted
    grey, stays grey."""
    with SaverSession(args) as s:
        os.makedirs(os.path.join(s.workdir, "unreadable", "sub"))
        os.makedirs(os.path.join(s.workdir, "empty"))
        os.makedirs(os.path.join(s.workdir, "words"))
        for name, data in (("notes.png", b"words"), ("empty.jpg", b"")):
            with open(os.path.join(s.workdir, "words", name), "wb") as f:
                f.write(data)
        for name in ("notes.txt", "sub/half.png"):
            with open(os.path.join(s.workdir, "unreadable", name), "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" if name.endswith(".png") else b"words")
        # Xvfb resets the desktop when its last client leaves: a window holds it.
        s.make_window(10, 10)
        s.x_tool("xsetroot", "-solid", "#404040")
        before = s.screen_shot(0, 0, *SCREEN)
        check(before[-3:] == b"\x40\x40\x40", "the desktop is not grey")
        for options, named in BAD_INPUT:
            options = [o.format(workdir=s.workdir) for o in options]
            env = dict(o.split("=", 1) for o in options if not o.startswith("-") and "=" in o)
            options = [o for o in options if o.startswith("-") or "=" not in o]
            if "--window-id" not in options and "--root" not in options:
                options.insert(0, "--root")
            status, err = s.run_saver(*options, env=env)
            check(status == 2, "%s: status %d" % (options, status))
            check(err.count("\n") == 1 and err.startswith("vorlume-saver: ")
                  and named.format(workdir=s.workdir) in err,
                  "%s said %r" % (options, err))
            check(s.screen_shot(0, 0, *SCREEN) == before, "%s drew on the screen" % options)


# -- the recorder's frames ------------------------------------------------------------

# The saver's effect names are the recorder's buttons' in lower case.
BUTTON_OF = {name.lower(): name for name in BUTTONS}


def play_size(area, n):
    """The picture the saver plays in an area at --pixel-size n: whole n x n
    blocks, and a partial last one that the area crops."""
    return tuple((side + n - 1) // n for side in area)


def recorded_frames(args, workdir, effect, picture, size, seed, frames=1200):
    """The checksums of the recorder's frames of the effect, started on a
    reset picture, in order."""
    script = os.path.join(workdir, "script.txt")
    with open(script, "w") as f:
        f.write("click Reset\nclick %s\nframes %d\nclose\n" % (BUTTON_OF[effect], frames))
    command = [args.record, "--checksums", "--size", "%dx%d" % size, "--seed", str(seed)]
    if picture:
        command += ["--picture", picture]
    out = subprocess.run(command + [script], check=True, capture_output=True, text=True,
                         timeout=300, env=dict(os.environ, XDG_RUNTIME_DIR=workdir)).stdout
    return [line.split()[2] for line in out.splitlines()]


def recorded_crcs(*frame_args, **options):
    return set(recorded_frames(*frame_args, **options))


def screen_crc(data, colour):
    return "%08x" % zlib.crc32(data if colour else data[0::3])


def blocks_of(data, width, height, n):
    """The picture an n x n-block screenshot shows, one pixel a block, or None
    when a block is not of one colour. The last block of a row or column
    may be cropped by the screenshot's edge."""
    if n == 1:
        return data
    rows = [data[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    picture = bytearray()
    for y in range(0, height, n):
        for x in range(0, width, n):
            pixel = rows[y][x * 3:x * 3 + 3]
            across = min(n, width - x)
            for dy in range(min(n, height - y)):
                if rows[y + dy][x * 3:(x + across) * 3] != pixel * across:
                    return None
            picture += pixel
    return bytes(picture)


def shown_crc(s, area, n, colour):
    """The checksum of the picture shown in the screen's top-left area in
    n x n blocks, or None when its blocks are not of one colour."""
    shot = blocks_of(s.screen_shot(0, 0, *area), area[0], area[1], n)
    return None if shot is None else screen_crc(shot, colour)


def check_shows_recorded(s, area, n, expected, colour, what, shots=6):
    """Screenshots taken while the effect plays are all among the expected
    frames, in crisp blocks."""
    for _ in range(shots):
        crc = shown_crc(s, area, n, colour)
        check(crc is not None, "%s: blocks of %d x %d pixels are not of one colour" % (what, n, n))
        check(crc in expected, "%s: a screenshot that the recorder never showed" % what)
        time.sleep(0.3)


def saver_in_window(s, area, *options):
    """Starts the saver in XScreenSaver's window of that size, at the screen's
    top-left corner, and waits for its picture; ended_in_window ends both."""
    window = s.make_window(*area)
    s.start_saver("--root", *options, env={"XSCREENSAVER_WINDOW": window})
    s.wait_for_picture_centred_in(*area)


def ended_in_window(s):
    s.app.send_signal(signal.SIGTERM)
    s.wait_ended("SIGTERM")
    s.tell_window("destroy")
    s.window_tool.stdin.close()
    s.window_tool.wait()
    s.window_tool = None


def check_recorder_frames(args, cases):
    """cases: (effect, on the photo or the stored picture, area, seed, n)."""
    with SaverSession(args) as s:
        photo = make_picture(s, "photo.png")
        for effect, on_photo, area, seed, n in cases:
            picture = photo if on_photo else None
            expected = recorded_crcs(args, s.workdir, effect, picture, play_size(area, n), seed)
            options = ["--effects", effect, "--seed", str(seed), "--pixel-size", str(n)]
            if picture:
                options += ["--picture", picture]
            saver_in_window(s, area, *options)
            check_shows_recorded(s, area, n, expected, on_photo,
                                 "%s in %dx%d" % (effect, area[0], area[1]))
            ended_in_window(s)


def case_recorder_frames(args):
    """Every screenshot is one of the recorder's frames for the same effect,
    seed and picture at the same size; at --pixel-size N, in crisp N x N
    blocks, of the recorder's frames at 1/N of the size."""
    check_recorder_frames(args, [
        ("rain", True, PICTURE, 0, 1), ("distort", False, PICTURE, 0, 1),
        ("ink", True, PICTURE, 0, 1), ("rain", True, (331, 207), 7, 1),
        ("ink", False, (301, 199), 12, 1), ("rain", True, (330, 206), 4, 2)])


def case_recorder_frames_cropped(args):
    """Where a side of the area is no multiple of --pixel-size N, the blocks
    that do not fit whole are cropped: the last column of ink's blocks, one
    pixel wide, changes with the rest (rain's never does); and a picture
    larger than the area starts at its corner, its last blocks cropped."""
    check_recorder_frames(args, [
        ("ink", False, (601, 501), 3, 2), ("ink", False, (601, 500), 8, 3),
        ("rain", True, (601, 500), 8, 3)])


def case_cycle_seeds(args):
    """Every effect of the sequence plays as the recorder's with the seed plus
    its place: the second ink shows --seed 6's frames after the first's
    --seed 5's."""
    with SaverSession(args) as s:
        first, second = (recorded_crcs(args, s.workdir, "ink", None, PICTURE, seed)
                         for seed in (5, 6))
        saver_in_window(s, PICTURE, "--effects", "ink,ink", "--cycle", "2", "--seed", "5")

        def second_shown():
            crc = shown_crc(s, PICTURE, 1, False)
            check(crc in first | second, "a screenshot of neither --seed 5's nor 6's frames")
            return crc in second - first

        # Both cycles are in the recorder's frames; the third's (--seed 7's)
        # would be in neither.
        wait_for("--seed 6's frames", second_shown, timeout=10, interval=0.1)


def case_recorder_frames_full_hd(args):
    """On a whole 1920 x 1080 screen too, where little of the water moves and
    little is drawn and sent, every screenshot is one of the recorder's frames."""
    size = (1920, 1080)
    with SaverSession(args, screen=size) as s:
        photo = make_picture(s, "photo.png")
        expected = recorded_crcs(args, s.workdir, "rain", photo, size, 5, frames=900)
        s.start_saver("--root", "--effects", "rain", "--seed", "5", "--picture", photo,
                      "--pixel-size", "1")
        s.wait_for_picture_centred_in(*size)
        check_shows_recorded(s, size, 1, expected, True, "rain")


def case_default_pixel_size_full_hd(args):
    """Without --pixel-size, a whole 1920 x 1080 screen shows the effects on
    640 x 360 pixels in 3 x 3 blocks, as lively as in a window."""
    size = (1920, 1080)
    with SaverSession(args, screen=size) as s:
        expected = recorded_crcs(args, s.workdir, "rain", None, (640, 360), 5, frames=900)
        s.start_saver("--root", "--effects", "rain", "--seed", "5")
        s.wait_for_picture_centred_in(*size)
        check_shows_recorded(s, size, 3, expected, False, "rain")


# --fps's figure lies in the bottom-left corner, within this many rows.
FPS_ROWS = 25


def case_fps(args):
    """--fps draws the frame rate, white on black, in the bottom-left corner
    over the frames, never into them: above it, every screenshot shows the top
    of one of the recorder's frames of rain."""
    with SaverSession(args) as s:
        width, height = PICTURE
        top = height - FPS_ROWS
        frames = os.path.join(s.workdir, "frames")
        script = os.path.join(s.workdir, "script.txt")
        with open(script, "w") as f:
            f.write("click Reset\nclick Rain\nframes %d\nclose\n" % ENDLESS_FRAMES)
        subprocess.run([args.record, "--frames", frames, "--size", "%dx%d" % PICTURE, "--seed",
                        "4", script], check=True, capture_output=True, timeout=300,
                       env=dict(os.environ, XDG_RUNTIME_DIR=s.workdir))
        tops = subprocess.run(["convert", os.path.join(frames, "frame-*.png"), "-crop",
                               "%dx%d+0+0" % (width, top), "-depth", "8", "gray:-"],
                              check=True, capture_output=True, timeout=120).stdout
        size = width * top
        expected = {zlib.crc32(tops[i:i + size]) for i in range(0, len(tops), size)}
        check(len(expected) > 100, "the recorder's rain hardly changes")
        saver_in_window(s, PICTURE, "--effects", "rain", "--seed", "4", "--fps")

        def figure_shown():
            corner = s.screen_shot(0, top, 100, FPS_ROWS)
            pixels = {corner[i:i + 3] for i in range(0, len(corner), 3)}
            return b"\xff\xff\xff" in pixels and b"\0\0\0" in pixels

        wait_for("the frame rate in the bottom-left corner", figure_shown, timeout=15,
                 interval=0.2)
        for _ in range(6):
            shot = s.screen_shot(0, 0, width, top)[0::3]
            check(zlib.crc32(shot) in expected, "above the frame rate, a screenshot that the "
                  "recorder never showed")
            time.sleep(0.3)
        # Drawn anew over each frame, which may cover it for a moment.
        wait_for("the frame rate still shown", figure_shown, timeout=2, interval=0.05)
        ended_in_window(s)


# The saver's effects, as --effects names them; those that never end by
# themselves are the water's.
EFFECTS = ("rain", "playwater", "water", "distort", "distort2", "rotate", "ink", "fade2",
           "fade3", "fade1")
ENDLESS = ("rain", "playwater", "water")
# Slow enough (6 frames a second) that the shortest run (distort's 36 frames)
# lasts six seconds, so that the first screenshots fall inside every run
# however loaded the machine; the frames are the recorder's at any rate.
EVERY_EFFECT_DELAY = 166667
# Frames recorded of an endless effect: far more than the saver draws at
# EVERY_EFFECT_FPS in the seconds its screenshots take.
ENDLESS_FRAMES = 400


def check_every_effect(args, size, shots=4):
    """Each effect on the whole screen, alternately on the stored picture and
    on a photo: every screenshot, from the first that shows one of the
    recorder's frames on, is one of them; and some are taken inside the run,
    not of the last frame it holds."""
    with SaverSession(args, screen=size) as s:
        photo = make_picture(s, "photo.png")
        for place, effect in enumerate(EFFECTS):
            on_photo = place % 2 == 1
            picture = photo if on_photo else None
            seed = 20 + place
            frames = recorded_frames(args, s.workdir, effect, picture, size, seed,
                                     frames=ENDLESS_FRAMES if effect in ENDLESS else 1200)
            expected = set(frames)
            what = "%s in %dx%d" % (effect, size[0], size[1])
            options = ["--root", "--effects", effect, "--seed", str(seed), "--cycle", "600",
                       "--pixel-size", "1",
                       "--delay", str(EVERY_EFFECT_DELAY)]
            if picture:
                options += ["--picture", picture]
            s.start_saver(*options)
            wait_for(what + ": one of the recorder's frames",
                     lambda: shown_crc(s, size, 1, on_photo) in expected, timeout=30, interval=0.1)
            shown = []
            for _ in range(shots):
                crc = shown_crc(s, size, 1, on_photo)
                check(crc in expected, "%s: a screenshot that the recorder never showed" % what)
                shown.append(crc)
                time.sleep(0.2)
            check(effect in ENDLESS or any(crc != frames[-1] for crc in shown),
                  "%s: every screenshot shows the run's last frame" % what)
            s.app.send_signal(signal.SIGTERM)
            s.wait_ended("SIGTERM")


def case_every_effect(args):
    """Every effect the saver plays shows the recorder's frames while it runs."""
    check_every_effect(args, (800, 600))


def case_every_effect_full_hd(args):
    check_every_effect(args, (1920, 1080))


# -- the real XScreenSaver -----------------------------------------------------------

# The daemon will not start display programs as root: an ordinary user runs it.
DAEMON_USER = "vorlume-saver-check"
SKIPPED = 77


def as_user(home, display, *command):
    return ["runuser", "-u", DAEMON_USER, "--", "env", "HOME=" + home, "DISPLAY=" + display,
            *command]


def daemons_savers(program):
    """Process ids of the program run by the daemon's user (other tests run
    it too, as root), with their environment."""
    uid = pwd.getpwnam(DAEMON_USER).pw_uid
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.stat("/proc/" + entry).st_uid != uid or \
                    os.path.realpath("/proc/%s/exe" % entry) != os.path.realpath(program):
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                found[int(entry)] = f.read().split(b"\0")
        except OSError:
            continue
    return found


def daemon_user_or_skip():
    if os.geteuid() != 0 or not os.path.exists("/usr/bin/xscreensaver"):
        print("skipped: needs root, to run the daemon as a user of its own, and Debian's "
              "xscreensaver")
        sys.exit(SKIPPED)
    if subprocess.run(["id", DAEMON_USER], capture_output=True).returncode != 0:
        subprocess.run(["useradd", "--create-home", DAEMON_USER], check=True)


class Daemon:
    """XScreenSaver run by its user in a session's X server, with a home of
    this run's own (runs from two checkouts at once would otherwise share one
    settings file and each start the other's program) and the saver installed
    where make install puts it for XScreenSaver; its programs line the saver
    with options. An installed program is given as installed, with the name
    the programs line lists it by (its full path unless given)."""

    def __init__(self, args, session, options, settings="", installed=None, listed=None):
        daemon_user_or_skip()
        self.args = args
        self.s = session
        self.options = options
        self.settings = settings
        self.installed = installed
        self.listed = listed
        self.home = tempfile.mkdtemp(prefix="vorlume-daemon-home-")
        self.prefix = None if installed else tempfile.mkdtemp(prefix="vorlume-install-")
        self.daemon = None

    def __enter__(self):
        user = pwd.getpwnam(DAEMON_USER)
        os.chown(self.home, user.pw_uid, user.pw_gid)
        if self.installed:
            self.program = self.installed
        else:
            os.chmod(self.prefix, 0o755)
            subprocess.run(["cmake", "--install", self.args.build_dir, "--prefix", self.prefix],
                           check=True, capture_output=True, timeout=120)
            self.program = os.path.join(self.prefix, "libexec", "xscreensaver", "vorlume-saver")
        readable = subprocess.run(["runuser", "-u", DAEMON_USER, "--", "test", "-x",
                                   self.program])
        check(readable.returncode == 0, "%s cannot run %s" % (DAEMON_USER, self.program))
        self.display = self.s.env["DISPLAY"]
        self.s.x_tool("xhost", "+SI:localuser:" + DAEMON_USER)
        with open(os.path.join(self.home, ".xscreensaver"), "w") as f:
            f.write("mode: one\nselected: 0\nsplash: False\nlock: False\nfade: False\n"
                    "unfade: False\nprograms: \"Vorlume\" %s --root %s\n%s"
                    % (self.listed or self.program, self.options, self.settings))
        self.daemon = subprocess.Popen(
            as_user(self.home, self.display, "xscreensaver", "--no-splash"),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.s.workdir, "daemon.err"), "w"))
        wait_for("the daemon", lambda: self.command("-time").returncode == 0, timeout=30,
                 interval=0.5)
        check(not daemons_savers(self.program), "a saver runs before the screen blanks")
        return self

    def __exit__(self, *exc):
        try:
            if self.daemon is not None:
                self.command("-exit")
                try:
                    self.daemon.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.daemon.kill()
                    self.daemon.wait()
        finally:
            if self.prefix:
                shutil.rmtree(self.prefix, ignore_errors=True)
            shutil.rmtree(self.home, ignore_errors=True)
        return False

    def command(self, *what):
        return subprocess.run(as_user(self.home, self.display, "xscreensaver-command", *what),
                              capture_output=True, text=True, timeout=30)

    def blank(self, count=1):
        """Blanks the screen; the savers the daemon started, with their
        environments, once count of them run."""
        savers = {}
        asked = [None]

        def started():
            savers.update(daemons_savers(self.program))
            # Asked again now and then: just after an unblanking the daemon
            # may not take it yet.
            if len(savers) < count and (asked[0] is None or time.monotonic() - asked[0] > 5):
                self.command("-activate")
                asked[0] = time.monotonic()
            return len(savers) >= count

        wait_for("the daemon to start the saver", started, timeout=30, interval=0.2)
        for environment in savers.values():
            check(any(v.startswith(b"XSCREENSAVER_WINDOW=") for v in environment),
                  "the daemon started the saver without its window")
        return savers

    def unblank(self):
        """Unblanks the screen; the seconds the savers took to end."""
        self.command("-deactivate")
        ended = time.monotonic()
        wait_for("the saver to end", lambda: not daemons_savers(self.program), timeout=30,
                 interval=0.05)
        return time.monotonic() - ended


def case_xscreensaver_daemon(args):
    """XScreenSaver itself runs the saver from its programs line, its name for
    the list before the command, when it blanks the screen, on its own window,
    and ends it when it unblanks."""
    with SaverSession(args) as s, Daemon(args, s, "--effects rain") as daemon:
        daemon.blank()
        s.wait_for_picture_centred_in(*SCREEN)
        print("ended %.0f ms after the screen unblanked" % (daemon.unblank() * 1000))


def case_xscreensaver_daemon_two_screens(args):
    """On a display of two X screens the daemon starts one saver a screen,
    each with DISPLAY naming its screen and its own window: both draw, each
    on its whole screen."""
    screens = ((1280, 720), (1024, 768))
    with SaverSession(args, screen=screens[0], more_screens=screens[1:]) as s, \
            Daemon(args, s, "--effects rain") as daemon:
        savers = daemon.blank(count=2)
        displays = sorted(next(v for v in environment if v.startswith(b"DISPLAY="))
                          for environment in savers.values())
        windows = {next(v for v in environment if v.startswith(b"XSCREENSAVER_WINDOW="))
                   for environment in savers.values()}
        check(len(windows) == 2, "the savers share a window: %s" % windows)
        base = s.env["DISPLAY"]
        check(displays == [("DISPLAY=%s.%d" % (base, i)).encode() for i in range(2)],
              "the savers' displays: %s" % displays)
        for screen, size in enumerate(screens):
            s.wait_for_picture_centred_in(*size, display="%s.%d" % (base, screen))
        daemon.unblank()


def case_xscreensaver_daemon_grab(args):
    """Under XScreenSaver, --grab shows the desktop as it was before the
    screen blanked, every time: the daemon's black window, which covers the
    screen when the saver starts, is never taken for the desktop."""
    with SaverSession(args) as s, Daemon(args, s, "--grab --effects water") as daemon:
        s.x_tool("xsetroot", "-solid", "#3080c0")
        black = 0
        for run in range(GRAB_RUNS):
            daemon.blank()
            shown = []

            def desktop_or_black():
                shown[:] = [s.screen_shot(SCREEN[0] // 2, SCREEN[1] // 2, 1, 1)]
                return shown[0] in (BLUE, b"\0\0\0") and shown

            # Still water: the picture as it is, once shown.
            time.sleep(1)
            wait_for("the saver's picture", desktop_or_black, timeout=20, interval=0.1)
            if shown[0] != BLUE:
                black += 1
            daemon.unblank()
        check(black == 0, "the desktop shown black in %d of %d blankings" % (black, GRAB_RUNS))


CASES = {
    "own-window": case_own_window,
    "own-window-close": case_own_window_close,
    "fullscreen": case_fullscreen,
    "xscreensaver-window": case_xscreensaver_window,
    "window-id": case_window_id,
    "window-id-with-root": case_window_id_with_root,
    "root": case_root,
    "virtual-root": case_virtual_root,
    "resize": case_resize,
    "cycle": case_cycle,
    "ended-hands-over": case_ended_hands_over,
    "sigterm": ends_at(signal.SIGTERM),
    "sigint": ends_at(signal.SIGINT),
    "folder": case_folder,
    "grab": case_grab,
    "grab-helper": case_grab_helper,
    "grab-root-again": case_grab_root_again,
    "xscreensaver-settings": case_xscreensaver_settings,
    "bad-input": case_bad_input,
    "version": case_version,
    "recorder-frames": case_recorder_frames,
    "recorder-frames-full-hd": case_recorder_frames_full_hd,
    "recorder-frames-cropped": case_recorder_frames_cropped,
    "default-pixel-size-full-hd": case_default_pixel_size_full_hd,
    "cycle-seeds": case_cycle_seeds,
    "fps": case_fps,
    "every-effect": case_every_effect,
    "every-effect-full-hd": case_every_effect_full_hd,
    "xscreensaver-daemon": case_xscreensaver_daemon,
    "xscreensaver-daemon-grab": case_xscreensaver_daemon_grab,
    "xscreensaver-daemon-two-screens": case_xscreensaver_daemon_two_screens,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    parser.add_argument("--record")
    parser.add_argument("--test-window")
    parser.add_argument("--send-close")
    parser.add_argument("--build-dir", help="where make install takes the programs from")
    return run_case(parser, list(CASES), lambda args: CASES[args.case](args))


if __name__ == "__main__":
    sys.exit(main())
