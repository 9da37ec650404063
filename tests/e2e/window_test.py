#!/usr/bin/env python3
"""Vorlume in a real X window, used as a person uses it.

    window_test.py --program P --picture F --send-close T [--save DIR] CASE
    window_test.py --list

Every case starts its own Xvfb and its own program, clicks the buttons where
they are on the screen and judges what the screen shows. The program paces its
frames at the display's 60 Hz, so a fade of 256 frames takes about 4.3 s;
waits poll the screen against a deadline.
"""

import argparse
import math
import os
import random
import signal
import subprocess
import sys
import time

# No bytecode cache in the source tree.
sys.dont_write_bytecode = True

from xsession import (BUTTONS, CLIENT_HEIGHT, CLIENT_WIDTH, DISPLAY_HEIGHT, PANEL_HEIGHT,
                      SCREEN_HEIGHT, SCREEN_WIDTH, Picture, TestFailure, XSession, check,
                      first_difference, run_case, wait_for)

# Fusion, the default style here, outlines each button with a dark line on its
# own edges and fills it light: where the panel puts a button shows on screen.
OUTLINE_AT_MOST = 200
FACE_AT_LEAST = 225


class Case:
    def __init__(self, args):
        self.args = args
        self.picture = Picture(args.picture)

    def session(self, screen=(SCREEN_WIDTH, SCREEN_HEIGHT), depth=24, **env):
        return XSession(self.args.program, self.args.send_close, extra_env=env, screen=screen,
                        depth=depth)

    def save(self, session, name, width=None, height=None):
        if self.args.save:
            os.makedirs(self.args.save, exist_ok=True)
            session.save_png(os.path.join(self.args.save, name + ".png"), 0, 0,
                             width or session.width, height or session.height)


def grey_of(shot):
    grey = shot.grey_rows()
    check(grey is not None, "the display area shows colours that are not grey")
    return grey


def started(session):
    """True once the window is painted: black display area above the panel."""
    shot = session.window_shot()
    display = shot.crop(0, 0, CLIENT_WIDTH, DISPLAY_HEIGHT)
    return (display.data.count(0) == len(display.data) and
            shot.rgb(10, DISPLAY_HEIGHT + 1) != (0, 0, 0))


def start(session):
    session.start()
    wait_for("the first paint", lambda: started(session))
    return session


def wait_for_picture(session, picture, what="the picture", timeout=20):
    last = []

    def probe():
        grey = session.display_shot().grey_rows()
        last[:] = [grey]
        return grey == picture.rows

    try:
        wait_for(what, probe, timeout=timeout)
    except TestFailure as failure:
        grey = last[0] if last else None
        detail = ("colours that are not grey" if grey is None else
                  first_difference(grey, picture.rows, CLIENT_WIDTH))
        raise TestFailure("%s: %s" % (failure, detail))


def wait_for_exit(session, timeout=15):
    status = session.exit_status(timeout)
    check(status is not None, "the program did not end within %d s of the close" % timeout)
    check(status == 0, "the program ended with status %d; stderr: %s" %
          (status, session.stderr_text()[-2000:]))


def wait_until_right(what, problem, timeout=10):
    """Polls problem() until it finds nothing wrong; fails with what it found last."""
    last = []

    def probe():
        last[:] = [problem()]
        return last[0] is None

    try:
        wait_for(what, probe, timeout=timeout)
    except TestFailure as failure:
        raise TestFailure("%s: %s" % (failure, last[0]))


# -- the window ---------------------------------------------------------------


def layout_problem(shot):
    """What is wrong with the window's picture at its starting size, or None."""
    for y in range(DISPLAY_HEIGHT):
        for x in range(CLIENT_WIDTH):
            if shot.rgb(x, y) != (0, 0, 0):
                return "display area at (%d, %d) is %s, not black" % (x, y, shot.rgb(x, y))
    for x in range(CLIENT_WIDTH):
        if shot.rgb(x, DISPLAY_HEIGHT) == (0, 0, 0):
            return "the panel does not begin at row %d (x %d)" % (DISPLAY_HEIGHT, x)
    for name, (left, top, width, height) in BUTTONS.items():
        top += DISPLAY_HEIGHT
        right, bottom = left + width - 1, top + height - 1
        middle_y = top + height // 2
        # Each edge away from the rounded corners, and a pixel just inside it.
        for edge, inside in (((left, middle_y), (left + 2, middle_y)),
                             ((right, middle_y), (right - 2, middle_y)),
                             ((left + 6, top), (left + 6, top + 2)),
                             ((left + 6, bottom), (left + 6, bottom - 2))):
            if shot.rgb(*edge)[0] > OUTLINE_AT_MOST:
                return "%s: no outline at %s (%s)" % (name, edge, shot.rgb(*edge))
            if shot.rgb(*inside)[0] < FACE_AT_LEAST:
                return "%s: no button face at %s (%s)" % (name, inside, shot.rgb(*inside))
        # A caption is drawn inside.
        dark = sum(1 for y in range(top + 3, bottom - 2) for x in range(left + 3, right - 2)
                   if shot.rgb(x, y)[0] < 100)
        if dark <= 10:
            return "%s: no caption inside its place" % name
    return None


def case_layout(case):
    with case.session() as s:
        start(s)
        check(s.find_window("Vorlume") == s.window_id, "no top-level window titled Vorlume")
        check((s.width, s.height) == (CLIENT_WIDTH, CLIENT_HEIGHT),
              "window is %dx%d, not 276x241" % (s.width, s.height))
        # Centred on the screen, whichever way the half pixel falls.
        check(abs(2 * s.x + s.width - SCREEN_WIDTH) <= 1 and
              abs(2 * s.y + s.height - SCREEN_HEIGHT) <= 1,
              "window at (%d, %d) is not centred" % (s.x, s.y))
        # The first paint may reach the screen in parts.
        wait_until_right("the window's layout", lambda: layout_problem(s.window_shot()))
        case.save(s, "start")
        s.send_close()
        wait_for_exit(s)


def case_reset(case):
    with case.session() as s:
        start(s)
        s.click_button("Reset")
        wait_for_picture(s, case.picture, "the picture after reset")
        case.save(s, "reset")
        # Only the display area changed: the panel is still there below it.
        check(s.window_shot().rgb(10, DISPLAY_HEIGHT) != (0, 0, 0), "the panel is gone")
        s.send_close()
        wait_for_exit(s)


def centred_picture_problem(shot, picture, offset_x, offset_y):
    """What is wrong with a display that should show the picture with its
    top-left corner at the offset, clipped, and black all around; or None."""
    grey = shot.grey_rows()
    if grey is None:
        return "colours that are not grey"
    for y in range(shot.height):
        py = y - offset_y
        for x in range(shot.width):
            px = x - offset_x
            inside = 0 <= px < Picture.WIDTH and 0 <= py < Picture.HEIGHT
            want = picture.value(px, py) if inside else 0
            if grey[y * shot.width + x] != want:
                return "(%d, %d) shows %d instead of %d" % (x, y, grey[y * shot.width + x], want)
    return None


# The switch that sends frames through Qt's backing store instead of straight
# to the display area's own X window.
QT_PATH = {"VORLUME_DIRECT_X11": "0"}


def display_child_windows(s):
    """Child windows of the main window, as (width, height)."""
    out = s.x_tool("xwininfo", "-children", "-id", s.window_id)
    sizes = []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("0x") and "x" in line.split()[-2]:
            width, height = line.split()[-2].split("+")[0].split("x")
            sizes.append((int(width), int(height)))
    return sizes


def screens_of_a_session(case, env):
    """Window screenshots of states that do not depend on timing: at start,
    the picture at three display sizes, after an expose, after "fade1"."""
    shots = []
    with case.session(**env) as s:
        start(s)
        children = display_child_windows(s)
        if env:
            check((CLIENT_WIDTH, DISPLAY_HEIGHT) not in children,
                  "with the switch off the display area still has its own window")
        else:
            check((CLIENT_WIDTH, DISPLAY_HEIGHT) in children,
                  "the display area has no X window of its own: %s" % children)
        shots.append(("start", s.window_shot()))
        # "reset" lies beyond the right edge of a narrow window; "rotate" ends
        # with a reset.
        for width, height, corner, button in ((CLIENT_WIDTH, DISPLAY_HEIGHT, (0, 0), "Reset"),
                                              (401, 300, (62, 57), "Reset"),
                                              (201, 100, (-37, -42), "Rotate")):
            if (width, height) != (CLIENT_WIDTH, DISPLAY_HEIGHT):
                s.resize_window(width, height + PANEL_HEIGHT)
                wait_until_right("black after the size change", lambda: None if s.display_shot(
                    width, height).data.count(0) == width * height * 3 else "not black")
            s.click_button(button)
            wait_until_right("the picture at %dx%d" % (width, height),
                             lambda: centred_picture_problem(s.display_shot(width, height),
                                                             case.picture, *corner))
            shots.append(("reset %dx%d" % (width, height), s.window_shot()))
        # Hidden and shown again: the last frame is painted anew.
        s.x_tool("xdotool", "windowunmap", "--sync", s.window_id)
        s.x_tool("xdotool", "windowmap", "--sync", s.window_id)
        wait_until_right("the picture after an expose", lambda: centred_picture_problem(
            s.display_shot(201, 100), case.picture, -37, -42))
        shots.append(("exposed", s.window_shot()))
        s.resize_window(CLIENT_WIDTH, CLIENT_HEIGHT)
        s.click_button("Fade1")
        wait_for("the end of fade1", lambda: uniform_level(s.display_shot().data) == 252)
        shots.append(("fade1", s.window_shot()))
        s.send_close()
        wait_for_exit(s)
    return shots


def case_direct_and_qt_paths(case):
    """Frames sent straight to X and frames sent through Qt put the same
    pixels on the screen."""
    direct = screens_of_a_session(case, {})
    qt = screens_of_a_session(case, QT_PATH)
    for (name, a), (_, b) in zip(direct, qt):
        check(a.data == b.data, "%s: the two paths show different pixels" % name)


def case_sixteen_bit_screen(case):
    """On a 16-bit screen frames cannot go straight to X; they go through Qt
    and still show the picture, each grey as near as 5-6-5 bits allow."""
    with case.session(depth=16) as s:
        s.start()
        s.click_button("Reset")

        def problem():
            shot = s.display_shot()
            for y in range(0, DISPLAY_HEIGHT, 3):
                for x in range(0, CLIENT_WIDTH, 3):
                    v, rgb = case.picture.value(x, y), shot.rgb(x, y)
                    if abs(rgb[0] - v) > 8 or abs(rgb[1] - v) > 4 or abs(rgb[2] - v) > 8:
                        return "(%d, %d) shows %s for grey %d" % (x, y, rgb, v)
            return None

        wait_until_right("the picture on a 16-bit screen", problem)
        s.send_close()
        wait_for_exit(s)


# -- effect runs: what their frames show and how they end ---------------------


def uniform_level(grey):
    """The level of a uniform image, or None."""
    first = grey[0]
    return first if grey.count(first) == len(grey) else None


def fade1_frame(picture, grey):
    level = uniform_level(grey)
    return level is not None and level % 4 == 0 and level <= 252


def fade1_end(picture, grey):
    return uniform_level(grey) == 252


def fade2_frame(picture, grey):
    # The picture capped at one level for the whole frame.
    level = max(grey)
    return grey == bytes(min(p, level) for p in picture.rows)


def fade3_frame(picture, grey):
    # The picture lifted to one level for the whole frame.
    level = min(grey)
    return grey == bytes(max(p, level) for p in picture.rows)


def is_picture(picture, grey):
    return grey == picture.rows


class EffectRun:
    def __init__(self, button, end, frame=None, after_reset=False):
        self.button = button
        self.end = end            # what the display shows once the run is over
        self.frame = frame        # what every frame seen during the run must be
        self.after_reset = after_reset


# One line per effect that ends by itself.
EFFECT_RUNS = {
    "fade1": EffectRun("Fade1", fade1_end, fade1_frame),
    "fade2": EffectRun("Fade2", is_picture, fade2_frame),
    "fade3": EffectRun("Fade3", is_picture, fade3_frame),
    # The turning effects end with a reset; their frames are turned pictures.
    "rotate": EffectRun("Rotate", is_picture, after_reset=True),
    "distort": EffectRun("Distort", is_picture, after_reset=True),
    "distort2": EffectRun("Distort2", is_picture, after_reset=True),
}


# Longer than any run takes, even on a busy machine.
RUN_SECONDS = 15


def watch_run(s, name, run, picture):
    """Clicks the effect's button and watches the display: True once frames
    of the run and then its end were seen, False when the whole run fell
    between two looks at the screen."""
    s.click_button(run.button)
    seen_running = False
    deadline = time.monotonic() + RUN_SECONDS
    while time.monotonic() < deadline:
        grey = grey_of(s.display_shot())
        if run.frame is not None:
            check(run.frame(picture, grey), "%s: a frame breaks the effect's rule" % name)
        if not run.end(picture, grey):
            seen_running = True
        elif seen_running:
            return True
    check(not seen_running, "%s did not end within %d s" % (name, RUN_SECONDS))
    return False


def run_effect(case, name):
    run = EFFECT_RUNS[name]
    picture = case.picture
    with case.session() as s:
        start(s)
        if run.after_reset:
            s.click_button("Reset")
            wait_for_picture(s, picture)
        check(any(watch_run(s, name, run, picture) for _ in range(3)),
              "%s: no frame of three runs was seen running" % name)
        case.save(s, name + "-end")
        # Over means over: nothing is drawn any more.
        time.sleep(0.3)
        check(run.end(picture, grey_of(s.display_shot())), "%s went on after its end" % name)
        s.send_close()
        wait_for_exit(s)


# -- the mouse and the water --------------------------------------------------


# The larger of the two builds' drop radii for a pointer move, and the largest
# shift of the refraction table.
MOUSE_DROP_RADIUS = 8
LARGEST_SHIFT = 16


def logical_pixels(shot, scale, width, height):
    """The grey levels of width x height logical pixels, each read at a
    device pixel whose centre lies in it; None when any is not grey."""
    picks = bytearray()
    for y in range(height):
        device_y = int((y + 0.5) * scale)
        for x in range(width):
            r, g, b = shot.rgb(int((x + 0.5) * scale), device_y)
            if not r == g == b:
                return None
            picks.append(r)
    return bytes(picks)


def logical_of(device, scale):
    """The logical pixels a device pixel may show: the one its centre lies
    in, and the one before when the centre lies on the edge between them."""
    centre = (device + 0.5) / scale
    inside = int(centre)
    return (inside, inside - 1) if centre == inside and inside > 0 else (inside,)


def scaled_picture_problem(shot, picture, scale):
    """What is wrong with a display that should show the picture filling it,
    each picture pixel a block of the device pixels whose centres lie in its
    logical pixel; or None."""
    grey = shot.grey_rows()
    if grey is None:
        return "colours that are not grey"
    columns = [logical_of(x, scale) for x in range(shot.width)]
    for y in range(shot.height):
        rows = logical_of(y, scale)
        for x in range(shot.width):
            shows = grey[y * shot.width + x]
            allowed = {picture.value(px, py) for px in columns[x] for py in rows}
            if shows not in allowed:
                return "device pixel (%d, %d) shows %d instead of %s" % (
                    x, y, shows, " or ".join(map(str, sorted(allowed))))
    return None


def scaled_session(case, scale):
    return case.session(**({"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}))


def device_size(scale, width=CLIENT_WIDTH, height=DISPLAY_HEIGHT):
    """The whole device pixels of a logical size."""
    return int(width * scale), int(height * scale)


def water_follows_pointer(case, scale):
    """During "water" a pointer move over the display disturbs the surface
    under the pointer: the water works in logical pixels whatever the scale."""
    picture = case.picture
    with scaled_session(case, scale) as s:
        start_scaled(s, scale)
        s.click_button("Water", scale=scale)

        def logical():
            return logical_pixels(s.shot(0, 0, *device_size(scale)), scale, Picture.WIDTH,
                                  Picture.HEIGHT)

        # Still water on a flat surface shows the picture unchanged.
        wait_for("still water", lambda: logical() == picture.rows)
        pointer = (180, 110)  # logical
        moved = time.monotonic()
        s.move_pointer(int(pointer[0] * scale), int(pointer[1] * scale))

        def stirred():
            grey = logical()
            return grey if grey is not None and grey != picture.rows else None

        grey = wait_for("the water to move", stirred)
        # A wave moves at most two cells a frame, and frames come at most 60 a
        # second: how far a change may lie from the pointer depends on how long
        # the screenshot took on a busy machine, plus the drop's radius and the
        # largest refraction shift.
        frames = (time.monotonic() - moved) * 60 + 2
        reach = MOUSE_DROP_RADIUS + 2 * frames + LARGEST_SHIFT + 1
        case.save(s, "water-pointer-x%g" % scale)
        changed = [(i % Picture.WIDTH, i // Picture.WIDTH) for i in range(len(grey))
                   if grey[i] != picture.rows[i]]
        cx = sum(x for x, _ in changed) / len(changed)
        cy = sum(y for _, y in changed) / len(changed)
        farthest = max(math.hypot(x - pointer[0], y - pointer[1]) for x, y in changed)
        check(math.hypot(cx - pointer[0], cy - pointer[1]) < 12,
              "the water changed around (%.0f, %.0f), not under the pointer at %s" %
              ((cx, cy) + (pointer,)))
        check(farthest <= reach,
              "the water changed as far as %.0f pixels from the pointer, more than the %.0f "
              "a drop can reach by the time of the screenshot" % (farthest, reach))
        # Once the ripples have died away the water shows the picture again,
        # every row of it: a row that stopped changing keeps no old ripple.
        wait_for("the water to settle back to the picture", lambda: logical() == picture.rows)
        s.send_close()
        wait_for_exit(s)


def start_scaled(s, scale):
    s.start()
    check(abs(s.width - CLIENT_WIDTH * scale) <= 1 and abs(s.height - CLIENT_HEIGHT * scale) <= 1,
          "window is %dx%d at scale %g" % (s.width, s.height, scale))

    def painted():
        shot = s.shot(0, 0, *device_size(scale))
        return shot.data.count(0) == len(shot.data)

    wait_for("the first paint", painted)


def case_water_pointer(case):
    water_follows_pointer(case, 1)


def scaled_reset(case, scale):
    """At another device pixel ratio the display area works in logical
    pixels: after "reset" the picture fills it, every picture pixel a crisp
    block of device pixels (2 x 2 at a ratio of 2)."""
    with scaled_session(case, scale) as s:
        start_scaled(s, scale)
        s.click_button("Reset", scale=scale)
        wait_until_right("the picture in blocks of %g device pixels" % scale,
                         lambda: scaled_picture_problem(s.shot(0, 0, *device_size(scale)),
                                                        case.picture, scale))
        case.save(s, "scaled-reset-x%g" % scale)
        s.send_close()
        wait_for_exit(s)


# Device pixel ratios tried besides 1.
SCALES = (2, 1.5)


# -- closing ------------------------------------------------------------------


def running_water(s, picture):
    s.click_button("Water")
    wait_for_picture(s, picture, "still water")


def fade1_showing(s):
    return wait_for("fade1's frames", lambda: uniform_level(grey_of(s.display_shot())) is not None)


def still_display(s, still_for=1.0, timeout=60):
    """What the display shows once it has not changed for still_for seconds."""
    deadline = time.monotonic() + timeout
    shown = s.display_shot().data
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = s.display_shot().data
        if now != shown:
            shown, since = now, time.monotonic()
        elif time.monotonic() - since >= still_for:
            return shown
    raise TestFailure("the display kept changing for %d s" % timeout)


def display_changes(s):
    first = s.display_shot().data
    return wait_for("the display to change", lambda: s.display_shot().data != first)


def close_idle(case, s):
    pass


def close_three_nested(case, s):
    # Each click lands while the one before runs, so each adds a level.
    running_water(s, case.picture)
    s.click_button("Rain")
    display_changes(s)
    s.click_button("Fade1")
    fade1_showing(s)


def close_three_quick(case, s):
    s.click_button("Water", "Rain", "Fade1")
    fade1_showing(s)


def close_three_scenes(case, s):
    s.click_button("Water", "Rain", "PlayWater")
    display_changes(s)


class CloseWhile:
    def __init__(self, setup, closes=1):
        self.setup = setup
        # Clicks that arrive in the same frame nest inside each other's
        # start, which clears the stop flag again: each such level may take
        # a close request of its own.
        self.closes = closes


# What runs when the close request comes; one line each.
CLOSE_WHILE = {
    "close-idle": CloseWhile(close_idle),
    "close-three-nested": CloseWhile(close_three_nested),
    "close-three-quick": CloseWhile(close_three_quick, closes=3),
    "close-three-scenes": CloseWhile(close_three_scenes, closes=3),
}


def run_close(case, name):
    close_while = CLOSE_WHILE[name]
    with case.session() as s:
        start(s)
        close_while.setup(case, s)
        closes = 0
        while closes < close_while.closes and s.running():
            s.send_close()
            closes += 1
            if s.exit_status(2.0) is not None:
                break
        wait_for_exit(s)


def case_close_then_clicks(case):
    """Clicks right behind the close request, in the same batch of input:
    each starts its effect unseen, inside the start of the one clicked
    before; a start clears the stop flag once the effects inside it have
    ended, so the effects around go on, unseen, until the next close."""
    with case.session() as s:
        start(s)
        running_water(s, case.picture)
        s.click_button("Rain")
        display_changes(s)
        # Held still, the program finds the close and the clicks all waiting.
        os.kill(s.app.pid, signal.SIGSTOP)
        try:
            s.send_close()
            s.click_button("Fade1", "Rain", "Water", "Fade2")
        finally:
            os.kill(s.app.pid, signal.SIGCONT)
        # The last frames may still reach the screen while the program has
        # not yet come to the close: what it shows once it has stopped
        # changing is what it must go on showing.
        frozen = still_display(s)
        # Ended in turn: "water" inside the second "rain"; that "rain", and
        # then "fade1" runs to its end; the first "rain", and with it "water".
        # A slow machine can make an ending late but never early, so each
        # close is followed by a check that the program still runs.
        for closes in range(1, 4):
            status = s.exit_status(3.0)
            check(status is None, "%d close requests ended the program (status %s), not 4"
                  % (closes, status))
            check(s.display_shot().data == frozen, "a frame was shown after the close request")
            s.send_close()
        wait_for_exit(s, timeout=60)


# -- abuse in the real window -------------------------------------------------


def case_many_nested_clicks(case):
    """20,000 clicks on "water" as fast as they come: each one arriving during a
    scene starts another inside it, with no limit on the depth. Clicks that
    arrive together nest inside each other's start, and such a start clears
    the stop flag again once the scene inside it has ended, so closing takes
    one close request per level of that kind."""
    clicks = 20000
    with case.session() as s:
        start(s)
        x, y = s.button_centre("Water")
        s.x_tool("xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat",
                 str(clicks), "--delay", "0", "1", timeout=300)
        # Still alive and drawing: still water shows the picture. Every click
        # repaints its button, so the program may still be busy with them.
        wait_for_picture(s, case.picture, "still water after %d clicks" % clicks, timeout=300)
        subprocess.run([case.args.send_close, "--until-gone", "1", s.window_id], check=True,
                       env=s.env, timeout=300)
        wait_for_exit(s)


def case_resizes_during_water(case):
    """Hundreds of size changes between frames while "water" runs; the scene
    keeps drawing at its size and is shown again once the window is back."""
    with case.session() as s:
        start(s)
        running_water(s, case.picture)
        sizes = [(276 + (i * 37) % 300, 56 + (i * 53) % 400) for i in range(300)]
        sizes += [(1, 56), (0, 0), (276, 56), (600, 700)]
        for width, height in sizes:
            s.x_tool("xdotool", "windowsize", s.window_id, str(max(width, 1)), str(max(height, 1)))
        s.resize_window(CLIENT_WIDTH, CLIENT_HEIGHT)
        wait_for_picture(s, case.picture, "still water back at the starting size")
        s.send_close()
        wait_for_exit(s)


def case_shrunk_during_water(case):
    """The display area shrunk to no height while "water" runs: the scene
    draws on unseen and is shown again once the window is enlarged."""
    with case.session() as s:
        start(s)
        running_water(s, case.picture)
        s.resize_window(CLIENT_WIDTH, PANEL_HEIGHT)
        time.sleep(0.2)
        check(s.running() and s.find_window("vorlume") is None, "an error at no height")
        s.resize_window(CLIENT_WIDTH, CLIENT_HEIGHT)
        wait_for_picture(s, case.picture, "still water again")
        s.send_close()
        wait_for_exit(s)


def memory_kib(pid, field):
    """A memory figure of /proc/PID/status (VmRSS, VmHWM), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise TestFailure("no %s for process %d" % (field, pid))


# How much the resident memory may differ between two settled moments of the
# same state; more would be a leak of display buffers.
MEMORY_SLACK_KIB = 4 * 1024


def resize_storm(case, env):
    """During "water" with the pointer moving, 200 resizes of the display
    area to random sizes from 0 x 0 to 1920 x 1080, as fast as they come; then
    "rain" in the largest display and the close request: no crash, exit 0.
    Memory, read at the largest size after every 50 resizes, may settle
    during the first 100 (allocator and toolkit caches) but not grow after."""
    rng = random.Random(11)
    largest = (1920, 1080)
    with case.session(screen=(2048, 1200), **env) as s:
        start(s)
        s.x_tool("xdotool", "windowmove", "--sync", s.window_id, "0", "0")
        s.read_geometry()
        running_water(s, case.picture)
        settled = []
        for _ in range(4):
            for _ in range(5):
                args = ["xdotool"]
                for _ in range(10):
                    width, height = rng.randint(0, largest[0]), rng.randint(0, largest[1])
                    args += ["windowsize", s.window_id, str(max(width, 1)),
                             str(height + PANEL_HEIGHT), "mousemove",
                             str(rng.randrange(CLIENT_WIDTH)), str(rng.randrange(DISPLAY_HEIGHT))]
                s.x_tool(*args, timeout=120)
            s.resize_window(largest[0], largest[1] + PANEL_HEIGHT)
            time.sleep(1.0)
            check(s.running(), "the program ended during the resizes")
            settled.append(memory_kib(s.app.pid, "VmRSS"))
        check(max(settled[2:]) <= settled[1] + MEMORY_SLACK_KIB,
              "resident memory grew after the first 100 resizes: %s KiB" % settled)
        s.click_button("Rain")
        display_changes(s)
        peak = memory_kib(s.app.pid, "VmHWM")
        s.send_close()
        wait_for_exit(s)
    print("peak resident memory %.1f MB; after every 50 resizes %s MB" %
          (peak / 1024, ", ".join("%.1f" % (kib / 1024) for kib in settled)))


def dismiss_error_box(s, what):
    # Error boxes are titled with the program's name.
    box = wait_for(what, lambda: s.find_window("vorlume"))
    check(s.running(), "the program ended at the error")
    s.send_close(box)  # as with the box's close button
    wait_for("the error box to go", lambda: not s.viewable(box))


def case_no_display_height(case):
    """A water scene started while the display area has no height has an
    empty working image, which cannot be shown: the error box says so. The
    scene around it then draws that empty image too, unseen until the window
    is enlarged, when it fails the same way. The display has lost its back
    buffer and gets a new one at the next size change; then "reset" shows
    the picture again."""
    with case.session() as s:
        start(s)
        running_water(s, case.picture)
        s.resize_window(CLIENT_WIDTH, PANEL_HEIGHT)
        s.click_button("Water")
        dismiss_error_box(s, "the error box of the scene started at no height")
        s.resize_window(CLIENT_WIDTH, CLIENT_HEIGHT)
        dismiss_error_box(s, "the error box of the scene around it")
        s.resize_window(CLIENT_WIDTH + 24, CLIENT_HEIGHT + 24)
        s.resize_window(CLIENT_WIDTH, CLIENT_HEIGHT)
        s.click_button("Reset")
        wait_for_picture(s, case.picture, "the picture after reset")
        s.send_close()
        wait_for_exit(s)


def case_pointer_storm(case):
    """Thousands of pointer moves over the display during "water"."""
    moves = 3000
    with case.session() as s:
        start(s)
        running_water(s, case.picture)
        args = ["xdotool"]
        for i in range(moves):
            args += ["mousemove", str(s.x + (i * 7) % CLIENT_WIDTH),
                     str(s.y + (i * 11) % DISPLAY_HEIGHT)]
        s.x_tool(*args, timeout=120)
        display_changes(s)
        check(s.running(), "the program ended under the pointer moves")
        s.send_close()
        wait_for_exit(s)


CASES = {
    "layout": case_layout,
    "reset": case_reset,
    "direct-and-qt-paths": case_direct_and_qt_paths,
    "sixteen-bit-screen": case_sixteen_bit_screen,
    "water-pointer": case_water_pointer,
    "close-then-clicks": case_close_then_clicks,
    "many-nested-clicks": case_many_nested_clicks,
    "resizes-during-water": case_resizes_during_water,
    "shrunk-during-water": case_shrunk_during_water,
    "no-display-height": case_no_display_height,
    "pointer-storm": case_pointer_storm,
    "resize-storm": lambda case: resize_storm(case, {}),
    "resize-storm-qt-path": lambda case: resize_storm(case, QT_PATH),
}
for _scale in SCALES:
    CASES["scaled-reset-x%g" % _scale] = (lambda k: lambda case: scaled_reset(case, k))(_scale)
    CASES["scaled-water-pointer-x%g" % _scale] = (
        lambda k: lambda case: water_follows_pointer(case, k))(_scale)
for _name in EFFECT_RUNS:
    CASES["run-" + _name] = (lambda n: lambda case: run_effect(case, n))(_name)
for _name in CLOSE_WHILE:
    CASES[_name] = (lambda n: lambda case: run_close(case, n))(_name)


def main():
    # A test runner's timeout ends us with SIGTERM: still stop Xvfb and the program.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    parser.add_argument("--picture")
    parser.add_argument("--send-close")
    parser.add_argument("--save", help="keep screenshots of the cases here, as PNG")

    def run(args):
        # The program runs in a directory of its own.
        args.program = os.path.abspath(args.program)
        args.send_close = os.path.abspath(args.send_close)
        CASES[args.case](Case(args))

    return run_case(parser, CASES, run)


if __name__ == "__main__":
    sys.exit(main())
