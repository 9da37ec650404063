#!/usr/bin/env python3
"""vorlume-saver on Wayland, in a headless sway of its own (and a Weston,
which has no layer-shell, and a compositor of the tests' own that stops
asking for frames), as people run it from sway's config and swayidle.

    sway_saver_test.py --program P --window W --record R --test-compositor C CASE
    sway_saver_test.py --list

sway will not run as root: as root the test makes an ordinary user and runs
sway and the programs as that user (runuser), as the XScreenSaver daemon test
does. Screenshots (grim) of each output must be frames of the recorder's at
that output's size in pixels.
"""

import argparse
import os
import pwd
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.dont_write_bytecode = True

from saver_test import play_size, recorded_crcs, recorded_frames, screen_crc, blocks_of  # noqa: E402
from xsession import TestFailure, check, run_case, wait_for  # noqa: E402

USER = "vorlume-wayland-check"
SKIPPED = 77
# Generous: a loaded machine.
EXIT_WITHIN = 5.0
FIRST = ("HEADLESS-1", (640, 400))
# A second output of another size, at scale 2: its buffers are 480 x 320.
SECOND = ("HEADLESS-2", (480, 320))


def read_png(path):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG, as grim writes."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0, "PNG of an unread kind %r" % (header,))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row) if step == 3 else bytes(
            v for i, v in enumerate(row) if i % 4 != 3))
        previous = row
    return width, height, b"".join(rows)


def write_png(path, width, height):
    """A colour picture: red across, green down, blue the other way."""
    rows = b"".join(b"\0" + bytes(v for x in range(width) for v in (
        255 * x // width, 255 * y // height, 255 - 255 * x // width)) for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height,
                                                                    8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    os.chmod(path, 0o644)


class Sway:
    """A headless sway, run as an ordinary user, with its first output."""

    def __init__(self, args):
        self.args = args
        for tool, package in (("sway", "sway"), ("grim", "grim"), ("swaymsg", "sway"),
                              ("wtype", "wtype"), ("swayidle", "swayidle")):
            if shutil.which(tool) is None:
                raise TestFailure("%s is missing (Debian: %s; scripts/install-deps.sh "
                                  "installs it)" % (tool, package))
        self.workdir = tempfile.mkdtemp(prefix="vorlume-sway-")
        os.chmod(self.workdir, 0o755)
        self.as_user = []
        uid, gid, home = os.getuid(), os.getgid(), os.path.expanduser("~")
        if os.geteuid() == 0:
            if subprocess.run(["id", USER], capture_output=True).returncode != 0:
                subprocess.run(["useradd", "--create-home", USER], check=True)
            user = pwd.getpwnam(USER)
            uid, gid, home = user.pw_uid, user.pw_gid, user.pw_dir
            self.as_user = ["runuser", "-u", USER, "--"]
        # The programs where the user can run them.
        self.bin = os.path.join(self.workdir, "bin")
        os.mkdir(self.bin)
        self.program = self.install(args.program)
        self.window = self.install(args.window) if args.window else None
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, uid, gid)
        self.shots = os.path.join(self.workdir, "shots")
        os.mkdir(self.shots, 0o777)
        os.chmod(self.shots, 0o777)
        self.base_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                         "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        self.sway = None
        self.processes = []

    def install(self, program):
        path = os.path.join(self.bin, os.path.basename(program))
        shutil.copy(program, path)
        os.chmod(path, 0o755)
        return path

    def command(self, env, *command):
        return self.as_user + ["env", "-i"] + ["%s=%s" % kv for kv in env.items()] + list(command)

    def __enter__(self):
        config = os.path.join(self.workdir, "sway.conf")
        with open(config, "w") as f:
            f.write("output %s resolution %dx%d position 0 0\n" % (FIRST[0], *FIRST[1]))
            # A window fills what it is given: the tests' saver in a window
            # covers the output exactly.
            f.write("default_border none\n")
        os.chmod(config, 0o644)
        env = dict(self.base_env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        self.sway = subprocess.Popen(
            self.command(env, "sway", "-c", config), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.workdir, "sway.log"), "w"))

        def sockets():
            if self.sway.poll() is not None:
                # Where sway cannot run at all (no headless backend, say),
                # there is nothing to test on.
                with open(os.path.join(self.workdir, "sway.log")) as f:
                    said = f.read().strip().splitlines()
                print("skipped: sway cannot start here: %s" % (said[-1] if said else "no word"))
                sys.exit(SKIPPED)
            names = os.listdir(self.runtime)
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            return (display[0], ipc[0]) if ipc and display else None

        try:
            display, ipc = wait_for("sway's sockets", sockets, timeout=60)
        except (TestFailure, SystemExit):
            self.__exit__()
            raise
        self.env = dict(self.base_env, WAYLAND_DISPLAY=display,
                        SWAYSOCK=os.path.join(self.runtime, ipc))
        wait_for("sway's output", lambda: FIRST[0] in self.msg("-t", "get_outputs"), timeout=30)
        # A keyboard for the seat all along, as a person has (headless sway has
        # none): a key typed by a wtype of its own then reaches clients that
        # took the seat's keyboard long before, not only those quick enough to
        # take the new one. This one presses Shift, and waits.
        self.start("wtype", "-k", "Shift_L", "-s", "3600000", "-k", "Shift_L")
        wait_for("the seat's keyboard", lambda: '"capabilities": 2' in self.msg("-t", "get_seats")
                 or '"capabilities": 3' in self.msg("-t", "get_seats"), timeout=30)
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        if self.sway is not None and self.sway.poll() is None:
            self.sway.send_signal(signal.SIGTERM)
            try:
                self.sway.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.sway.kill()
                self.sway.wait()
        # What runuser left running when it was killed: everything started
        # here has this run's XDG_RUNTIME_DIR.
        mark = ("XDG_RUNTIME_DIR=" + self.runtime).encode()
        for entry in os.listdir("/proc"):
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if mark in f.read().split(b"\0") and int(entry) != os.getpid():
                        os.kill(int(entry), signal.SIGKILL)
            except (OSError, ValueError):
                continue
        if not exc or exc[0] is None:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def msg(self, *words):
        result = subprocess.run(self.command(self.env, "swaymsg", *words), capture_output=True,
                                text=True, timeout=30)
        check(result.returncode == 0, "swaymsg %s: %s" % (" ".join(words), result.stderr))
        return result.stdout

    def add_second_output(self):
        before = self.msg("-t", "get_outputs")
        self.msg("create_output")
        wait_for("the second output", lambda: SECOND[0] in self.msg("-t", "get_outputs"))
        check(SECOND[0] not in before, "a second output was there already")
        # Far enough right that the first may grow without overlapping it.
        self.msg("output", SECOND[0], "resolution", "%dx%d" % SECOND[1], "position",
                 "2000 0", "scale", "2")

    def start(self, *command, env=None, stderr=None):
        p = subprocess.Popen(self.command(dict(self.env, **(env or {})), *command),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=stderr if stderr is not None else subprocess.DEVNULL)
        self.processes.append(p)
        return p

    def start_saver(self, *options):
        self.saver_err = os.path.join(self.workdir, "saver.err")
        return self.start(self.program, *options, stderr=open(self.saver_err, "w"))

    def run(self, *command, env=None, timeout=30):
        return subprocess.run(self.command(dict(self.env, **(env or {})), *command),
                              capture_output=True, text=True, timeout=timeout)

    def shot(self, output):
        path = os.path.join(self.shots, "%s-%d.png" % (output, time.monotonic_ns()))
        result = self.run("grim", "-o", output, path)
        check(result.returncode == 0, "grim -o %s: %s" % (output, result.stderr))
        shot = read_png(path)
        # To be looked at: the latest of each output kept where asked.
        kept = os.environ.get("VORLUME_SCREENSHOTS")
        if kept:
            shutil.copy(path, os.path.join(kept, "%s-%s.png" % (self.args.case, output)))
        os.remove(path)
        return shot

    def players(self):
        """The saver's processes now running: their command lines by id."""
        found = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.path.realpath("/proc/%s/exe" % entry) != os.path.realpath(self.program):
                    continue
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    found[int(entry)] = f.read().split(b"\0")
            except OSError:
                continue
        return found

    def sway_pid(self):
        """sway itself, not runuser: its socket's name holds its process id."""
        return int(os.path.basename(self.env["SWAYSOCK"]).split(".")[2])

    def signal_saver(self, sig):
        """Sends the signal to the saver itself (not to runuser, which
        would end it with a signal of its own)."""
        parents = [pid for pid, words in self.players().items() if b"--output" not in words]
        check(len(parents) == 1, "%d savers following the outputs" % len(parents))
        os.kill(parents[0], sig)


def shown_crc(s, output, size, n=1, colour=False):
    width, height, data = s.shot(output)
    check((width, height) == size, "%s: a screenshot of %dx%d" % (output, width, height))
    picture = blocks_of(data, width, height, n)
    return None if picture is None else screen_crc(picture, colour)


def check_plays_recorded(s, outputs, effect, seed, n=1, shots=5, picture=None):
    """Screenshots of every output, while it plays, are all among the
    recorder's frames at the output's size, in crisp blocks, and not all the
    same frame (the effects given move all the time)."""
    expected = {name: recorded_crcs(s.args, s.workdir, effect, picture, play_size(size, n),
                                    seed) for name, size in outputs}
    colour = picture is not None
    for name, size in outputs:
        wait_for("%s to show one of the recorder's frames" % name,
                 lambda: shown_crc(s, name, size, n, colour) in expected[name], timeout=30,
                 interval=0.2)
    seen = {name: set() for name, _ in outputs}
    for _ in range(shots):
        for name, size in outputs:
            crc = shown_crc(s, name, size, n, colour)
            seen[name].add(crc)
            check(crc is not None, "%s: blocks of %d x %d pixels are not of one colour"
                  % (name, n, n))
            check(crc in expected[name], "%s: a screenshot that the recorder never showed at "
                  "%dx%d" % (name, *size))
        time.sleep(0.3)
    for name, crcs in seen.items():
        check(len(crcs) > 1, "%s: the same frame in every screenshot" % name)


def ended(s, p, what, status=0):
    try:
        p.wait(timeout=EXIT_WITHIN)
    except subprocess.TimeoutExpired:
        raise TestFailure("the saver did not end within %.0f s of %s" % (EXIT_WITHIN, what))
    with open(s.saver_err) as f:
        err = f.read()
    check(p.returncode == status, "%s: status %d, not %d; stderr: %s" % (
        what, p.returncode, status, err))
    wait_for("no player left after %s" % what, lambda: not s.players(), timeout=EXIT_WITHIN)
    return err


# -- the cases -----------------------------------------------------------------------

def case_background_outputs(args):
    """--background plays on every output at the output's own size in its
    pixels (the scale-2 one's buffers at twice its logical size), each
    output the recorder's frames for its size and the seed, also after an
    output's size changed; one player process per output; SIGTERM ends them
    all."""
    with Sway(args) as s:
        s.add_second_output()
        saver = s.start_saver("--background", "--effects", "rain", "--seed", "5")
        wait_for("a player on each output", lambda: len(s.players()) == 3, timeout=30)
        outputs = sorted(w[-2].decode() for w in s.players().values() if b"--output" in w)
        check(outputs == [FIRST[0], SECOND[0]], "players on %s" % outputs)
        check_plays_recorded(s, [FIRST, SECOND], "rain", 5)
        players = set(s.players())
        # A new size of one output: its player plays anew at that size; the
        # other plays on, and nothing restarts.
        s.msg("output", FIRST[0], "resolution", "800x600")
        check_plays_recorded(s, [(FIRST[0], (800, 600)), SECOND], "rain", 5)
        check(set(s.players()) == players, "players were restarted")
        s.signal_saver(signal.SIGTERM)
        ended(s, saver, "SIGTERM")


def case_output_added(args):
    """An output that appears while the saver runs gets a player of its own,
    which plays the recorder's frames for its size; the player already
    running plays on."""
    with Sway(args) as s:
        saver = s.start_saver("--background", "--effects", "rain", "--seed", "7")
        wait_for("a player on the first output", lambda: len(s.players()) == 2, timeout=30)
        check_plays_recorded(s, [FIRST], "rain", 7, shots=2)
        first = set(s.players())
        s.add_second_output()
        wait_for("a player on the new output", lambda: len(s.players()) == 3, timeout=30)
        check(first < set(s.players()), "the running players were restarted")
        check_plays_recorded(s, [FIRST, SECOND], "rain", 7)
        s.signal_saver(signal.SIGTERM)
        ended(s, saver, "SIGTERM")


def case_ended_hands_over(args):
    """An effect that ends before its cycle holds its last frame for a tenth
    of the cycle, then the next plays, as on X: ink's last frame, then
    fade1's uniform field long before the 100 s cycle is over."""
    with Sway(args) as s:
        name, size = FIRST[0], (320, 200)
        s.msg("output", name, "resolution", "%dx%d" % size)
        last = recorded_frames(args, s.workdir, "ink", None, size, 3)[-1]
        saver = s.start_saver("--background", "--effects", "ink,fade1", "--cycle", "100",
                              "--seed", "3", "--pixel-size", "1")
        wait_for("ink's last frame", lambda: shown_crc(s, name, size) == last, timeout=30,
                 interval=0.1)
        held = time.monotonic()

        def uniform():
            _, _, shot = s.shot(name)
            return shot == shot[:3] * (len(shot) // 3)

        wait_for("fade1 after ink", uniform, timeout=40, interval=0.2)
        print("fade1 %.1f s after ink's last frame" % (time.monotonic() - held))
        s.signal_saver(signal.SIGTERM)
        ended(s, saver, "SIGTERM")


def case_background_one_output(args):
    """--output NAME plays on that output only, and --pixel-size N in crisp
    N x N blocks of the recorder's frames at 1/N of the size, the blocks
    that do not fit whole cropped; a colour picture in its colours."""
    with Sway(args) as s:
        s.add_second_output()
        before = s.shot(SECOND[0])
        saver = s.start_saver("--background", "--output", FIRST[0], "--effects", "distort",
                              "--seed", "9", "--pixel-size", "2")
        check_plays_recorded(s, [FIRST], "distort", 9, n=2)
        check(s.shot(SECOND[0]) == before, "the other output was drawn on")
        check(len(s.players()) == 1, "more than one process for one output")
        os.kill(next(iter(s.players())), signal.SIGTERM)
        ended(s, saver, "SIGTERM")
        # 640 x 400 in blocks of 3: the last column and row of blocks cropped.
        saver = s.start_saver("--background", "--output", FIRST[0], "--effects", "ink",
                              "--seed", "12", "--pixel-size", "3")
        check_plays_recorded(s, [FIRST], "ink", 12, n=3)
        os.kill(next(iter(s.players())), signal.SIGTERM)
        ended(s, saver, "SIGTERM")
        # A colour picture, fitted to the output, in its colours.
        picture = os.path.join(s.shots, "colour.png")
        write_png(picture, 300, 200)
        saver = s.start_saver("--background", "--output", FIRST[0], "--effects", "rain",
                              "--seed", "11", "--picture", picture)
        check_plays_recorded(s, [FIRST], "rain", 11, picture=picture)
        os.kill(next(iter(s.players())), signal.SIGTERM)
        ended(s, saver, "SIGTERM")


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def case_frames_asked(args):
    """Frames are computed and committed only when the compositor asks for
    them: a compositor that stops answering frame callbacks (as for an
    output that is off) gets no commit after the one it left unanswered, and
    the player spends no CPU; when it asks again the player plays on."""
    workdir = tempfile.mkdtemp(prefix="vorlume-frames-")
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
           "HOME": workdir}
    socket = "wayland-vorlume-%d" % os.getpid()
    answered_first = 30
    compositor = subprocess.Popen([args.test_compositor, socket, "640", "400",
                                   str(answered_first)], env=env, stdout=subprocess.PIPE,
                                  text=True)
    told = {"commits": 0, "answered": 0}

    def read():
        for line in compositor.stdout:
            words = line.split()
            told.update(commits=int(words[1]), answered=int(words[3]))

    threading.Thread(target=read, daemon=True).start()
    saver = None
    try:
        wait_for("the compositor's socket", lambda: os.path.exists(os.path.join(runtime, socket)))
        err = open(os.path.join(workdir, "saver.err"), "w")
        saver = subprocess.Popen([args.program, "--background", "--output", "TEST-1",
                                  "--effects", "rain"], env=dict(env, WAYLAND_DISPLAY=socket),
                                 stderr=err)
        wait_for("the frames asked for", lambda: told["answered"] == answered_first, timeout=60)
        time.sleep(0.5)
        commits = told["commits"]
        before = cpu_ticks(saver.pid)
        time.sleep(2)
        spent = cpu_ticks(saver.pid) - before
        # The surface's first commit, one a frame answered, and the last one.
        check(commits <= answered_first + 2 and told["commits"] == commits,
              "%d commits, then %d more, for %d frames asked for" % (
                  commits, told["commits"] - commits, answered_first))
        check(spent <= 1, "%d ticks of CPU in 2 s with no frame asked for" % spent)
        compositor.send_signal(signal.SIGUSR1)
        wait_for("frames once asked for again", lambda: told["commits"] > commits + 30,
                 timeout=30)
        saver.send_signal(signal.SIGTERM)
        saver.wait(timeout=EXIT_WITHIN)
        check(saver.returncode == 0, "status %d at SIGTERM" % saver.returncode)
    finally:
        if saver is not None and saver.poll() is None:
            saver.kill()
            saver.wait()
        compositor.send_signal(signal.SIGTERM)
        compositor.wait(timeout=10)
    shutil.rmtree(workdir, ignore_errors=True)


def case_overlay_key(args):
    """--overlay shows above a window, and the first key pressed ends it
    with status 0, on every output."""
    with Sway(args) as s:
        s.add_second_output()
        if s.window:
            s.start(s.window, env={"QT_QPA_PLATFORM": "wayland"})
            time.sleep(2)
        saver = s.start_saver("--overlay", "--effects", "rain", "--seed", "3")
        check_plays_recorded(s, [FIRST, SECOND], "rain", 3, shots=2)
        s.run("wtype", "x")
        ended(s, saver, "a key")


def case_overlay_pointer(args):
    """The overlay takes no jolt of the pointer for a person's move; a move
    of the pointer farther, or a click, ends it with status 0."""
    with Sway(args) as s:
        pointer = s.install(args.virtual_pointer)
        for what, ending in (("a move", ["move", "40", "0"]), ("a click", ["click"])):
            saver = s.start_saver("--overlay", "--effects", "rain", "--seed", "3")
            check_plays_recorded(s, [FIRST], "rain", 3, shots=2)
            for jolt in (["move", "3", "2"], ["move", "-2", "-3"]):
                result = s.run(pointer, *jolt)
                check(result.returncode == 0, "the virtual pointer: %s" % result.stderr)
            time.sleep(1)
            check(saver.poll() is None, "a jolt of the pointer ended the overlay")
            result = s.run(pointer, *ending)
            check(result.returncode == 0, "the virtual pointer: %s" % result.stderr)
            ended(s, saver, what)


def case_window(args):
    """In a window of its own on Wayland (xdg-shell): at the size sway gives
    it, the whole output here, the recorder's frames at that size; full
    screen the same; Escape ends it, and so does sway closing it, with
    status 0."""
    with Sway(args) as s:
        for options, end in ((["--window"], ["swaymsg", "kill"]),
                             (["--fullscreen"], ["wtype", "-k", "Escape"])):
            saver = s.start_saver("--wayland", *options, "--effects", "rain", "--seed", "4")
            check_plays_recorded(s, [FIRST], "rain", 4, shots=2)
            result = s.run(*end)
            check(result.returncode == 0, "%s: %s" % (" ".join(end), result.stderr))
            ended(s, saver, " ".join(end))
        # A key other than Escape does nothing to a window.
        saver = s.start_saver("--wayland", "--fullscreen", "--effects", "rain", "--seed", "4")
        check_plays_recorded(s, [FIRST], "rain", 4, shots=2)
        s.run("wtype", "x")
        time.sleep(1)
        check(saver.poll() is None, "a key other than Escape ended the window")
        s.signal_saver(signal.SIGTERM)
        ended(s, saver, "SIGTERM")


def case_swayidle(args):
    """swayidle starts --overlay when the seat has been idle for its
    timeout; a key ends it."""
    with Sway(args) as s:
        s.saver_err = os.path.join(s.shots, "saver.err")  # written by the user
        command = "%s --overlay --effects rain --seed 8 2>%s" % (s.program, s.saver_err)
        s.start("swayidle", "-w", "timeout", "1", command)
        wait_for("swayidle to start the saver", lambda: len(s.players()) == 2, timeout=30)
        check_plays_recorded(s, [FIRST], "rain", 8, shots=2)
        s.run("wtype", "x")
        wait_for("the saver to end at a key", lambda: not s.players(), timeout=EXIT_WITHIN)
        with open(s.saver_err) as f:
            check(f.read() == "", "the saver said something")


def check_refused(result, status, named, what):
    check(result.returncode == status, "%s: status %d, not %d; stderr: %r" % (
        what, result.returncode, status, result.stderr))
    check(result.stderr.count("\n") == 1 and result.stderr.startswith("vorlume-saver: ")
          and all(n in result.stderr for n in named), "%s said %r" % (what, result.stderr))


def case_refusals(args):
    """One line naming what is wrong, a non-zero status, no player left and
    nothing drawn: an unknown output, a missing picture, no display."""
    with Sway(args) as s:
        before = s.shot(FIRST[0])
        check_refused(s.run(s.program, "--background", "--output", "HEADLESS-9"), 2,
                      ["HEADLESS-9", FIRST[0]], "an unknown output")
        check_refused(s.run(s.program, "--overlay", "--picture", "/nowhere/at/all.png"), 2,
                      ["/nowhere/at/all.png"], "a missing picture")
        check_refused(s.run(s.program, "--window", "--grab"), 2, ["--grab"],
                      "--grab in a window on Wayland")
        gone = dict(s.env, WAYLAND_DISPLAY="wayland-none")
        check_refused(s.run(s.program, "--background", env=gone), 1, ["Wayland display"],
                      "no Wayland display")
        # Where a display's socket would be is not known: still one line, ours.
        nowhere = {k: v for k, v in s.env.items() if k != "XDG_RUNTIME_DIR"}
        check_refused(subprocess.run(s.command(nowhere, s.program, "--background"),
                                     capture_output=True, text=True, timeout=30), 1,
                      ["Wayland display", "XDG_RUNTIME_DIR"], "no XDG_RUNTIME_DIR")
        check(not s.players(), "a player was left behind")
        check(s.shot(FIRST[0]) == before, "a refused saver drew on the output")


def case_display_gone(args):
    """When the compositor goes away the saver and every player end, with
    one line and a non-zero status."""
    with Sway(args) as s:
        s.add_second_output()
        saver = s.start_saver("--background", "--effects", "rain")
        wait_for("a player on each output", lambda: len(s.players()) == 3, timeout=30)
        time.sleep(1)
        os.kill(s.sway_pid(), signal.SIGKILL)
        s.sway.wait()
        err = ended(s, saver, "the compositor's end", status=1)
        check(err.count("\n") == 1 and "went away" in err, "the saver said %r" % err)


def case_no_layer_shell(args):
    """Under Weston, which has no layer-shell: one line naming it, status 2."""
    if shutil.which("weston") is None:
        raise TestFailure("weston is missing (scripts/install-deps.sh installs it)")
    workdir = tempfile.mkdtemp(prefix="vorlume-weston-")
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
           "HOME": workdir}
    socket = "wayland-vorlume-%d" % os.getpid()
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(workdir, "weston.log"), "w"))
    try:
        wait_for("Weston's socket", lambda: os.path.exists(os.path.join(runtime, socket))
                 or weston.poll() is not None, timeout=60)
        check(weston.poll() is None, "Weston ended at its start (see %s/weston.log)" % workdir)
        for layer in ("--background", "--overlay"):
            result = subprocess.run([args.program, layer], env=dict(env, WAYLAND_DISPLAY=socket),
                                    capture_output=True, text=True, timeout=30)
            check_refused(result, 2, ["layer-shell"], layer + " under Weston")
    finally:
        weston.send_signal(signal.SIGTERM)
        try:
            weston.wait(timeout=10)
        except subprocess.TimeoutExpired:
            weston.kill()
            weston.wait()
    shutil.rmtree(workdir, ignore_errors=True)


CASES = {
    "background-outputs": case_background_outputs,
    "background-one-output": case_background_one_output,
    "output-added": case_output_added,
    "ended-hands-over": case_ended_hands_over,
    "frames-asked": case_frames_asked,
    "overlay-key": case_overlay_key,
    "overlay-pointer": case_overlay_pointer,
    "window": case_window,
    "swayidle": case_swayidle,
    "refusals": case_refusals,
    "display-gone": case_display_gone,
    "no-layer-shell": case_no_layer_shell,
}


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    parser.add_argument("--window", help="a Qt program that opens a window, to be covered")
    parser.add_argument("--record")
    parser.add_argument("--test-compositor", help="vorlume-test-compositor")
    parser.add_argument("--virtual-pointer", help="vorlume-virtual-pointer")
    return run_case(parser, list(CASES), lambda args: CASES[args.case](args))


if __name__ == "__main__":
    sys.exit(main())
