#!/usr/bin/env python3
"""tavo-view as a person uses it: under a virtual X server of its own, with
key presses, clicks and drags from xdotool, and the window's pictures read
back and judged by how much of them the model covers.

Usage: viewer_cases.py VIEWER CLOSE_WINDOW MODELS_FOLDER WORK_FOLDER CASE
Every wait is for a condition; its limit only bounds a failing run.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import tempfile
import time

VIEWER, CLOSE_WINDOW, MODELS, WORK, CASE = sys.argv[1:6]
LIMIT = 90.0  # seconds that a failing wait may take
WIDTH, HEIGHT = 400, 300


DISPLAY_SERVER = None
LIVE_VIEWER = None  # the last one started, whose picture a failure keeps


class Failure(Exception):
    pass


def keep_picture():
    """The window's picture as a failed wait left it, for whoever reads the
    failure."""
    viewer = LIVE_VIEWER
    if viewer is None or not viewer.window or viewer.process.poll() is not None:
        return
    width, height, pixels = viewer.picture()
    with open(os.path.join(WORK, "failure.ppm"), "wb") as kept:
        kept.write(b"P6 %d %d 255\n" % (width, height) + pixels)
    print("the window's picture is kept in " + os.path.join(WORK, "failure.ppm"), file=sys.stderr)


def wait_for(condition, what, limit=LIMIT):
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            keep_picture()
            raise Failure("gave up waiting for " + what)
        time.sleep(0.02)


class VirtualDisplay:
    """An Xvfb of its own. Each case asks for a display number of its own,
    so that cases that start together never race for one; a number that
    another server holds is refused at once, and the next is tried."""

    def __enter__(self):
        self.log = open(os.path.join(WORK, "xvfb.log"), "wb")
        number = 200 + 10 * sorted(CASES).index(CASE)
        for attempt in range(50):
            self.server = self.start(number + 100 * attempt)
            if self.server:
                return self
        raise Failure("no display number was free for Xvfb")

    def start(self, number):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-noreset", "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        # The server writes its number once it takes connections; it ends
        # without a word when the display is taken.
        said = b""
        while not said.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            said += chunk
        os.close(read_end)
        if not said.endswith(b"\n"):
            server.wait()
            return None
        self.name = ":%d" % number
        global DISPLAY_SERVER
        DISPLAY_SERVER = server
        return server

    def __exit__(self, *exc):
        # Asked to end, the server removes its lock file and its socket.
        self.server.terminate()
        try:
            self.server.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class Viewer:
    """One tavo-view in the display, and its window."""

    def __init__(self, display, arguments, terminal=False):
        self.env = dict(os.environ, DISPLAY=display.name)
        self.terminal = None
        command = [VIEWER, "--size", "%dx%d" % (WIDTH, HEIGHT)] + arguments
        if terminal:
            self.terminal, child = pty.openpty()
            # The terminal is the viewer's own, as a shell's window gives it:
            # Ctrl-C typed into it reaches the viewer as SIGINT.
            self.process = subprocess.Popen(
                command, stdin=child, stdout=child, stderr=child, env=self.env, cwd=WORK,
                start_new_session=True,
                preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
            os.close(child)
            self.output = b""
        else:
            self.process = subprocess.Popen(command + ["--no-console"], stdin=subprocess.DEVNULL,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            env=self.env, cwd=WORK)
        global LIVE_VIEWER
        LIVE_VIEWER = self
        self.window = None
        self.window = wait_for(self.find_window, "the viewer's window")
        self.x("windowfocus", "--sync", self.window)

    def find_window(self):
        if self.process.poll() is not None:
            if self.terminal is not None:
                self.read_terminal()
                said = self.output.decode(errors="replace")
            else:
                said = self.process.stderr.read().decode(errors="replace")
            raise Failure("the viewer ended early with status %d: %s (the X server %s)" %
                          (self.process.returncode, said,
                           "runs" if DISPLAY_SERVER.poll() is None else
                           "ended with %s" % DISPLAY_SERVER.returncode))
        found = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid)], env=self.env,
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def x(self, *words):
        subprocess.run(["xdotool"] + list(words), env=self.env, check=True)

    def key(self, combination):
        self.x("key", "--clearmodifiers", combination)

    def click(self, x, y):
        self.x("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def drag(self, start, end, button="1", modifier=None):
        words = ["mousemove", "--window", self.window, str(start[0]), str(start[1])]
        if modifier:
            words += ["keydown", modifier]
        words += ["mousedown", button]
        steps = 8
        for i in range(1, steps + 1):
            px = start[0] + (end[0] - start[0]) * i // steps
            py = start[1] + (end[1] - start[1]) * i // steps
            words += ["mousemove", "--window", self.window, str(px), str(py)]
        words += ["mouseup", button]
        if modifier:
            words += ["keyup", modifier]
        self.x(*words)

    def picture(self):
        """The window's pixels as (width, height, rgb bytes)."""
        ppm = subprocess.run(["import", "-window", self.window, "ppm:-"], env=self.env,
                             capture_output=True, check=True).stdout
        fields = []
        at = 0
        while len(fields) < 4:
            while ppm[at:at + 1].isspace():
                at += 1
            end = at
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[at:end])
            at = end
        width, height = int(fields[1]), int(fields[2])
        return width, height, ppm[at + 1:at + 1 + width * height * 3]

    def coverage(self):
        """The share of the picture that is not background. The background
        runs from one colour at the top to one at the bottom, so each row's
        first pixel is its background colour."""
        width, height, pixels = self.picture()
        covered = 0
        for y in range(height):
            row = pixels[y * width * 3:(y + 1) * width * 3]
            background = row[0:3]
            for x in range(0, width * 3, 3):
                if sum(abs(row[x + c] - background[c]) for c in range(3)) > 24:
                    covered += 1
        return covered / float(width * height)

    def read_terminal(self):
        while select.select([self.terminal], [], [], 0)[0]:
            try:
                chunk = os.read(self.terminal, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def type_line(self, line):
        os.write(self.terminal, line.encode() + b"\r")

    def wait_output(self, text):
        def seen():
            self.read_terminal()
            return text.encode() in self.output
        try:
            wait_for(seen, "%r on the terminal" % text)
        except Failure as failure:
            raise Failure("%s; it shows: %r" % (failure, self.output[-400:]))

    def close(self):
        subprocess.run([CLOSE_WINDOW, self.window], env=self.env, check=True)

    def status(self):
        try:
            return self.process.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            raise Failure("the viewer did not end")

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def script_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def marker(name):
    return os.path.join(WORK, name)


def on_key(combination, body):
    """-e options binding `combination` to a function that runs `body`: a
    bound call is a call without arguments."""
    name = "on" + "".join(c for c in combination if c.isalnum())
    return ["-e", "function %s() { %s }" % (name, body),
            "-e", "App.setHotkey(%s, %s)" % (script_string(combination), script_string(name + "()"))]


def write_on_key(combination, file, text="'pressed'"):
    """-e options binding `combination` to writing `text` (a script
    expression) into `file`."""
    return on_key(combination, "Host.writeText(%s, %s);" % (script_string(file), text))


def model(name):
    return os.path.join(MODELS, name)


def read(file):
    with open(file) as opened:
        return opened.read()


# The cases, one a run so that each has its display and viewer to itself.

def case_keys(display):
    pressed, sentinel = marker("pressed.txt"), marker("sentinel.txt")
    viewer = Viewer(display, [model("cube.obj")] + write_on_key("Ctrl-K", pressed) +
                    write_on_key("Ctrl-L", sentinel) + write_on_key("F", marker("f.txt")))
    try:
        wait_for(lambda: viewer.coverage() > 0.05, "the cube in the window")
        viewer.key("ctrl+j")  # bound to nothing: nothing happens
        viewer.key("ctrl+k")
        viewer.key("ctrl+l")
        wait_for(lambda: os.path.exists(sentinel), "the sentinel key's call")
        if read(pressed) != "pressed":
            raise Failure("the bound key did not run its call")
        # A bound F runs its call instead of the viewer's own fit.
        viewer.key("f")
        wait_for(lambda: os.path.exists(marker("f.txt")), "the bound F's call")
    finally:
        viewer.end()
    err = viewer.process.stderr.read().decode()
    if err:
        raise Failure("unexpected errors: " + err)


def case_unbind(display):
    pressed, sentinel = marker("pressed.txt"), marker("sentinel.txt")
    viewer = Viewer(display, [model("cube.obj")] + write_on_key("Ctrl-K", pressed) +
                    write_on_key("Ctrl-L", sentinel) + on_key("Ctrl-U", "App.unsetHotkey('Ctrl-K');"))
    try:
        viewer.key("ctrl+u")
        viewer.key("ctrl+k")
        viewer.key("ctrl+l")
        wait_for(lambda: os.path.exists(sentinel), "the sentinel key's call")
        if os.path.exists(pressed):
            raise Failure("an unset combination still ran its call")
    finally:
        viewer.end()


def case_picks(display):
    ray = marker("ray.txt")
    viewer = Viewer(display, [model("cube.obj")] +
                    write_on_key("Ctrl-R", ray, "JSON.stringify(App.getPickRayEvent())"))
    try:
        wait_for(lambda: viewer.coverage() > 0.05, "the cube in the window")
        viewer.click(WIDTH // 2, HEIGHT // 2)
        viewer.key("ctrl+r")
        hit = wait_for(lambda: os.path.exists(ray) and read(ray), "the ray of the click")
        values = [float(v) for v in hit.strip("[]").split(",")]
        if len(values) != 7 or values[6] <= 0:
            raise Failure("a click on the cube gave " + hit)
        os.remove(ray)
        # Past the double-click time, so that this is a click of its own.
        time.sleep(0.5)
        viewer.click(5, 5)
        viewer.key("ctrl+r")
        miss = wait_for(lambda: os.path.exists(ray) and read(ray), "the ray of the second click")
        values = [float(v) for v in miss.strip("[]").split(",")]
        if len(values) != 7 or values[6] != -1:
            raise Failure("a click on the background gave " + miss)
    finally:
        viewer.end()


def case_drag_and_fit(display):
    viewer = Viewer(display, [model("cube.obj")])
    try:
        first = wait_for(lambda: viewer.coverage() > 0.05 and viewer.picture(), "the cube")
        viewer.drag((200, 150), (260, 190))
        wait_for(lambda: viewer.picture() != first, "a picture changed by the orbit")
        # Panned out of the picture, fit brings it back.
        viewer.drag((200, 150), (399, 299), button="3")
        viewer.drag((200, 150), (399, 299), modifier="shift")
        wait_for(lambda: viewer.coverage() < 0.01, "the cube panned out of the picture")
        viewer.key("f")
        wait_for(lambda: viewer.coverage() > 0.05, "the cube fitted back into the picture")
        # Zoomed out by the wheel, it covers less.
        before = viewer.coverage()
        viewer.x("mousemove", "--window", viewer.window, "200", "150", "click", "5", "click", "5",
                 "click", "5")
        wait_for(lambda: viewer.coverage() < before * 0.8, "the cube smaller after zooming out")
    finally:
        viewer.end()


def case_update_switch(display):
    sentinel = marker("sentinel.txt")
    viewer = Viewer(display, [model("cube.obj"), "-e",
                              "App.import(%s)" % script_string(model("pyramid.obj")), "-e",
                              "App.enableUpdateOnContentModified(false)", "-e",
                              "App.setHotkey('Ctrl-Z', 'App.undo()')", "-e",
                              "App.setHotkey('Ctrl-V', 'View.rerender()')"] +
                    write_on_key("Ctrl-L", sentinel))
    try:
        cube = wait_for(lambda: viewer.coverage() > 0.05 and viewer.picture(), "the cube")
        viewer.key("f")  # both models in the view
        both = wait_for(lambda: viewer.picture() != cube and viewer.picture(), "both models")
        # Undoing the import changes the content; with updating off the
        # window keeps its picture until the view is rendered again.
        viewer.key("ctrl+z")
        viewer.key("ctrl+l")
        wait_for(lambda: os.path.exists(sentinel), "the undo's key to have run")
        if viewer.picture() != both:
            raise Failure("the picture changed while updating on content change was off")
        viewer.key("ctrl+v")
        wait_for(lambda: viewer.picture() != both, "View.rerender() to redraw")
    finally:
        viewer.end()


def case_console(display):
    go = marker("go")
    viewer = Viewer(display, [model("cube.obj")], terminal=True)
    try:
        viewer.wait_output("tavo> ")
        wait_for(lambda: viewer.coverage() > 0.05, "the cube")
        viewer.type_line("App.clearDocument()")
        wait_for(lambda: viewer.coverage() < 0.001, "the cleared document shown in the window")
        viewer.type_line("App.open(%s)" % script_string(model("cube.obj")))
        wait_for(lambda: viewer.coverage() > 0.05, "the cube opened from the prompt")
        # While a line runs, the window still answers: resized, it shows its
        # picture at the new size before the line is done.
        viewer.type_line("while (!Host.exists(%s)) {} 'finished' + 'X'" % script_string(go))
        viewer.x("windowsize", viewer.window, "300", "200")
        wait_for(lambda: viewer.picture()[0:2] == (300, 200) and viewer.coverage() > 0.05,
                 "the resized window drawn during the evaluation")
        viewer.read_terminal()
        if b"finishedX" in viewer.output:
            raise Failure("the evaluation ended before it was let go")
        open(go, "w").close()
        viewer.wait_output("finishedX")
        # Ctrl-C stops a long evaluation and the prompt goes on.
        running = marker("running")
        viewer.type_line("Host.writeText(%s, ''); for (;;) {}" % script_string(running))
        wait_for(lambda: os.path.exists(running), "the endless loop to run")
        os.write(viewer.terminal, b"\x03")
        viewer.wait_output("Interrupted.")
        viewer.type_line("1 + 41")
        viewer.wait_output("42")
        viewer.close()
        if viewer.status() != 0:
            raise Failure("closing the window ended with status %d" % viewer.process.returncode)
    finally:
        viewer.end()


def case_exit_statuses(display):
    rows = [
        ("the window closed", [], None, 0),
        ("Q", [], "q", 0),
        ("App.exit() from a key", ["-e", "App.setHotkey('Ctrl-E', 'App.exit()')"], "ctrl+e", 0),
        ("Host.exit(3) from a key", on_key("Ctrl-E", "Host.exit(3);"), "ctrl+e", 3),
    ]
    for name, options, key, expected in rows:
        viewer = Viewer(display, [model("cube.obj")] + options)
        try:
            wait_for(lambda: viewer.coverage() > 0.05, "the cube")
            if key:
                viewer.key(key)
            else:
                viewer.close()
            status = viewer.status()
            if status != expected:
                raise Failure("%s: status %d, not %d" % (name, status, expected))
        finally:
            viewer.end()


def write_grid(file, side):
    """A binary PLY grid of side x side squares, two triangles each."""
    vertices = (side + 1) * (side + 1)
    faces = 2 * side * side
    with open(file, "wb") as out:
        out.write(("ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                   "property float x\nproperty float y\nproperty float z\n"
                   "element face %d\nproperty list uchar int vertex_indices\nend_header\n"
                   % (vertices, faces)).encode())
        row = bytearray()
        for j in range(side + 1):
            row.clear()
            for i in range(side + 1):
                row += struct.pack("<fff", i / side, j / side, 0.1 * ((i * j) % 7) / side)
            out.write(row)
        for j in range(side):
            row.clear()
            for i in range(side):
                a = j * (side + 1) + i
                row += struct.pack("<Biii", 3, a, a + 1, a + side + 2)
                row += struct.pack("<Biii", 3, a, a + side + 2, a + side + 1)
            out.write(row)


def case_million_triangles(display):
    grid = marker("grid.ply")
    write_grid(grid, 708)  # 1,002,528 triangles
    pressed = marker("pressed.txt")
    viewer = Viewer(display, [grid] + write_on_key("Ctrl-K", pressed))
    try:
        first = wait_for(lambda: viewer.coverage() > 0.05 and viewer.picture(), "the grid")
        viewer.drag((200, 150), (240, 180))
        wait_for(lambda: viewer.picture() != first, "the grid turned by a drag")
        viewer.key("ctrl+k")
        wait_for(lambda: os.path.exists(pressed), "a bound key's call with the grid open")
    finally:
        viewer.end()


def case_title_and_output(display):
    viewer = Viewer(display, [model("cube.obj")])
    try:
        def title():
            return subprocess.run(["xdotool", "getwindowname", viewer.window], env=viewer.env,
                                  capture_output=True, text=True).stdout.strip()
        wait_for(lambda: title() == "cube.obj (Mesh) - tavo-view", "the file's name in the title")
    finally:
        viewer.end()
    # One picture, no window: the same as the shell's View.saveImage.
    picture = marker("one.png")
    ran = subprocess.run([VIEWER, "--output", picture, "--size", "64x48", model("cube.obj")],
                         env={k: v for k, v in os.environ.items() if k != "DISPLAY"}, cwd=WORK,
                         capture_output=True)
    if ran.returncode != 0 or read_png_size(picture) != (64, 48):
        raise Failure("--output: status %d, %s" % (ran.returncode, ran.stderr.decode()))


def read_png_size(file):
    with open(file, "rb") as opened:
        head = opened.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


CASES = {name[5:]: function for name, function in globals().items() if name.startswith("case_")}


def main():
    if CASE not in CASES:
        print("unknown case " + CASE, file=sys.stderr)
        return 2
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    os.environ["XDG_STATE_HOME"] = WORK
    try:
        with VirtualDisplay() as display:
            CASES[CASE](display)
    except Failure as failure:
        print("FAILED %s: %s" % (CASE, failure), file=sys.stderr)
        return 1
    print("passed " + CASE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
