#!/usr/bin/python3
"""Measures what kv528's capture costs a running game under Wine + Xvfb: the
test game (tests/e2e/helpers/testgame, an OpenGL window drawn every frame at
60 a second, writing each frame's start and its time since the previous one)
in front of kv528.exe, with kv528 capturing and paused in alternating blocks.

Each pass starts a private Xvfb (default 1920 x 1080) showing a game-like
picture, a fresh Wine prefix with kv528.exe in it, presses its start button,
starts the game in the same prefix (windowed by default, --fullscreen for the
whole screen, topmost), and then alternates blocks of --block seconds
capturing and paused, --seconds each way. The pause is the bar's pause
button, as a user presses it: the pointer onto the hidden bar's one row, the
bar down, a click on the button, the pointer away, the bar up again. A block
runs from the bar being up again to the next hover; --edge seconds at each
end of a block are left out. Passes alternate which state comes first. A
fresh program per pass keeps the captures of a pass under the 120 after which
kv528 asks whether to go on.

Frame times are the game's own (its frames file). From outside, every
millisecond, the bench reads kv528's capture thread's run time (its bursts
are the captures), the X server's and the wineserver's, and the capture
thread's nice value (what Wine made of its thread priority). With --cpus the
X server, the game, kv528 and their wineserver run on those cores only (the
bench itself on the others), as on a small machine.

For each state: the median and 99th percentile frame time and frames over 33
and 50 ms a minute, per pass and over all passes; for the capturing blocks,
where the slow frames fall against the capture (from its start), and the
capture's run time and span. The last line sums up:

  game-frames: over50/min capturing C paused P; p99 capturing Q ms paused R ms

  bench/game_frames.py [--release build/mingw/release] [--game .../testgame.exe]
                       [--fullscreen] [--size 1920x1080] [--passes 2] [--seconds 60]
                       [--block 15] [--edge 1] [--cpus 0,1] [--capture-nice N]
"""

import argparse
import contextlib
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from wine_setup import (MINGW_BUILD, Display, Program, add_program_arguments, capture_files, find_program_pid,
                        find_wineserver_pid, game_picture, layout, log, make_template, poll)
from harness.wineprefix import windows_path  # noqa: E402 (wine_setup puts the e2e harness on the path)
from proc_sampling import BURST_GAP_S, running_spans

GAME = "testgame.exe"
BATCH_CAPTURES = 120  # kv528 asks whether to go on after this many captures
SAMPLE_S = 0.001
X_GAP_S = 0.002  # the X server serves the game all the time: only its unbroken runs tell the screen read
CAPTURE_RUN_MS = 5  # a burst of the capture thread running at least this long is a capture
SLOW_MS = 25  # a frame this long (a frame and a half) is a slow one for where-in-the-second


def run_ns(path):
    with open(path) as f:
        return int(f.read().split()[0])


def nice(pid, tid):
    with open(f"/proc/{pid}/task/{tid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[16])  # field 19 of the line


def cpus_allowed(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(line.split()[1] for line in f if line.startswith("Cpus_allowed_list:"))


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Sampler(threading.Thread):
    """Every millisecond: the run times of kv528's capture thread, the X
    server and the wineserver; the capture thread's nice value; and, to
    place the game's clock on ours, when each new line of the frames file
    appears."""

    def __init__(self, kv528_pid, xvfb_pid, server_pid, frames_path):
        super().__init__(daemon=True)
        self.kv528 = kv528_pid
        self.paths = [f"/proc/{kv528_pid}/task/{kv528_pid}/schedstat", f"/proc/{xvfb_pid}/schedstat",
                      f"/proc/{server_pid}/task/{server_pid}/schedstat"]
        self.frames_path = frames_path
        self.samples = []  # (t, kv528 run ns, X run ns, wineserver run ns)
        self.nice_seen = {}  # nice value of the capture thread while it runs -> samples
        self.offset = None  # our clock at the game's time zero, at the latest
        self.stop = threading.Event()

    def run(self):
        with open(self.frames_path, "rb") as frames:
            pending = b""
            last_kv528 = None
            while not self.stop.is_set():
                now = time.monotonic()
                values = tuple(run_ns(p) for p in self.paths)
                self.samples.append((now,) + values)
                if values[0] != last_kv528:
                    last_kv528 = values[0]
                    with contextlib.suppress(OSError):
                        value = nice(self.kv528, self.kv528)
                        self.nice_seen[value] = self.nice_seen.get(value, 0) + 1
                pending += frames.read()
                *lines, pending = pending.split(b"\n")
                for line in lines:
                    fields = line.split()
                    if len(fields) == 3:
                        # The line is written just after the frame's start: our clock then, less the start,
                        # is at least the game's zero; the least of them is closest.
                        candidate = now - int(fields[1]) / 1e6
                        if self.offset is None or candidate < self.offset:
                            self.offset = candidate
                time.sleep(SAMPLE_S)


def burst_times(samples, column, gap_s=BURST_GAP_S):
    """(start, end, run ms) of each span of running in one column of the samples, gaps under gap_s
    bridged."""
    return [(samples[first][0], samples[last][0], (samples[last][column] - samples[first][column]) / 1e6)
            for first, last in running_spans(samples, column, gap_s)]


class Game:
    """The test game in kv528's prefix, writing its frames file."""

    def __init__(self, exe, program, folder, fullscreen, stack):
        self.frames_path = os.path.join(folder, "frames.txt")
        open(self.frames_path, "w").close()
        mode = "--fullscreen" if fullscreen else "--windowed"
        self.process = subprocess.Popen(["wine", exe, mode, "--frames", windows_path(self.frames_path)],
                                        env=program.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stack.callback(self.stop)
        poll(lambda: len(self.frames()) >= 10, 60, 0.1, "the game's first frames")
        self.pid = poll(lambda: find_program_pid(program.prefix, GAME), 10, what="the game's process")

    def frames(self):
        """(start_us, duration_us) of each frame written so far."""
        with open(self.frames_path) as f:
            text = f.read()
        out = []
        for line in text.split("\n")[:-1]:
            fields = line.split()
            if len(fields) == 3:
                out.append((int(fields[1]), int(fields[2])))
        return out

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


# --- the bar, as a user works it ------------------------------------------------

def bar_top(display, program):
    out = display.run("xdotool", "getwindowgeometry", "--shell", program.window).stdout
    return int(dict(line.split("=") for line in out.split())["Y"])


def press_pause(display, program):
    """The pointer onto the hidden bar's row over the pause button, the bar down, a click, the pointer
    away, the bar up again."""
    x = display.width - layout.BAR_W + layout.BUTTON_W // 2
    display.run("xdotool", "mousemove", str(x), "0")
    poll(lambda: bar_top(display, program) == 0, 5, 0.02, "the bar down")
    display.run("xdotool", "mousemove", str(x), str(layout.place("btnPause")[3] // 2), "click", "1")
    display.run("xdotool", "mousemove", str(display.width - 2), str(display.height - 2))
    poll(lambda: bar_top(display, program) < 0, 10, 0.02, "the bar up again")


# --- one pass -------------------------------------------------------------------

def measure_pass(args, template, work, number, capturing_first):
    """Blocks of (state, start, end) on our clock, the game's frames on our clock as (end, duration ms),
    the capture thread's bursts and what the sampler saw."""
    width, height = args.size
    with contextlib.ExitStack() as stack:
        everywhere = os.sched_getaffinity(0)
        if args.cpus:
            os.sched_setaffinity(0, args.cpus)  # what is started now runs there
        display = Display(width, height)
        stack.callback(display.stop)
        picture = os.path.join(work, f"screen-{width}.png")
        if not os.path.exists(picture):
            game_picture(width, height).save(picture)
        display.show(picture)
        folder = os.path.join(work, f"pass-{number}")
        program = Program(args.release, template, display, folder, stack)
        program.start()
        poll(lambda: bar_top(display, program) < 0, 10, 0.05, "the docked bar")
        game = Game(args.game, program, folder, args.fullscreen, stack)
        if args.cpus:
            os.sched_setaffinity(0, everywhere - args.cpus)
        server = poll(lambda: find_wineserver_pid(program.prefix), 10, what="the wineserver")
        placed = {name: cpus_allowed(pid) for name, pid in
                  (("X", display._server.pid), ("kv528", program.pid), ("game", game.pid), ("wineserver", server))}
        log(f"pass {number}: cores allowed {placed}")
        sampler = Sampler(program.pid, display._server.pid, server, game.frames_path)
        if args.capture_nice is not None:
            # The capture thread (kv528's one user-interface thread), lowered from outside for the whole pass.
            os.setpriority(os.PRIO_PROCESS, program.pid, args.capture_nice)
        sampler.start()
        stack.callback(sampler.stop.set)
        time.sleep(3)  # the game topmost and the bar back above it; a few captures

        capturing = True
        if not capturing_first:
            press_pause(display, program)
            capturing = False
        blocks = []
        states = [capturing_first, not capturing_first] * (args.seconds // args.block)
        for state in states:
            if state != capturing:
                press_pause(display, program)
                capturing = state
            start, made = time.monotonic(), len(capture_files(program.prefix))
            time.sleep(args.block)
            blocks.append(("capturing" if state else "paused", start, time.monotonic(),
                           len(capture_files(program.prefix)) - made))
        if game.process.poll() is not None:
            raise RuntimeError("the game ended during the pass")
        # The states were what the bench meant: no capture while paused, one a second otherwise.
        for name, start, end, made in blocks:
            if (name == "paused") != (made == 0) or (name == "capturing" and made < (end - start) - 2):
                raise RuntimeError(f"{made} captures in a {name} block of {end - start:.1f} s")
        sampler.stop.set()
        sampler.join()
        offset = sampler.offset
        frames = [(offset + start / 1e6, duration / 1e3) for start, duration in game.frames()]
        captures = [b for b in burst_times(sampler.samples, 1) if b[2] >= CAPTURE_RUN_MS]
        return dict(blocks=blocks, frames=frames, captures=captures, nice=sampler.nice_seen,
                    x_bursts=burst_times(sampler.samples, 2, X_GAP_S))


# --- the figures ----------------------------------------------------------------

def block_frames(result, state, edge):
    """Frame times (ms) of the frames that began and ended in a block of the state, its edges left out, and
    the minutes that covers."""
    times, minutes = [], 0.0
    for name, start, end, _ in result["blocks"]:
        if name != state:
            continue
        low, high = start + edge, end - edge
        minutes += (high - low) / 60
        times += [d for t, d in result["frames"] if t - d / 1e3 >= low and t <= high]
    return times, minutes


def figures(times, minutes):
    return dict(frames=len(times), median=statistics.median(times), p99=percentile(times, 0.99),
                over33=sum(1 for d in times if d > 33) / minutes, over50=sum(1 for d in times if d > 50) / minutes,
                worst=max(times))


def where_in_the_second(results, edge):
    """For the slow frames in capturing blocks: when their stall began (the frame's start plus one 60 Hz
    period), from the start of the capture before it: in 10 ms buckets over the first 100 ms, then the rest
    of the second; and how many stalled while the capture ran."""
    buckets = [0] * 11
    overlapping = slow = 0
    for result in results:
        spans = result["captures"]
        for name, start, end, _ in result["blocks"]:
            if name != "capturing":
                continue
            for t, d in result["frames"]:
                began = t - d / 1e3
                if d < SLOW_MS or began < start + edge or t > end - edge:
                    continue
                stall = began + 1 / 60
                before = [s for s, _, _ in spans if s <= stall + 0.005]
                if not before:
                    continue
                slow += 1
                phase_ms = (stall - before[-1]) * 1000 % 1000
                buckets[min(10, int(phase_ms // 10))] += 1
                if any(s - 0.005 <= stall <= e + 0.005 for s, e, _ in spans):
                    overlapping += 1
    return slow, overlapping, buckets


def screen_reads(results):
    """Where in each capture the X server does the most work (the screen read): its start and end from the
    capture's start and its run time, ms."""
    reads = []
    for result in results:
        for s, e, _ in result["captures"]:
            inside = [x for x in result["x_bursts"] if x[1] >= s and x[0] <= e]
            if inside:
                xs, xe, run = max(inside, key=lambda x: x[2])
                reads.append(((xs - s) * 1000, (xe - s) * 1000, run))
    return reads


def report(args, results):
    print(f"\ngame frames at {args.size[0]}x{args.size[1]}, {'fullscreen' if args.fullscreen else 'windowed'}; "
          f"{len(results)} passes of {args.seconds} s each way in blocks of {args.block} s, {args.edge} s left out "
          f"at each edge; cpus {','.join(map(str, sorted(args.cpus))) if args.cpus else 'all'}; "
          f"{'' if args.capture_nice is None else f'capture thread at nice {args.capture_nice}; '}"
          f"load average {os.getloadavg()[0]:.2f}")
    print("| pass | state | frames | median ms | p99 ms | worst ms | over 33 ms /min | over 50 ms /min | captures |")
    print("|---|---|---|---|---|---|---|---|---|")
    total = {}
    for state in ("capturing", "paused"):
        all_times, all_minutes = [], 0.0
        for number, result in enumerate(results, 1):
            times, minutes = block_frames(result, state, args.edge)
            all_times += times
            all_minutes += minutes
            f = figures(times, minutes)
            made = sum(b[3] for b in result["blocks"] if b[0] == state)
            print(f"| {number} | {state} | {f['frames']} | {f['median']:.1f} | {f['p99']:.1f} | {f['worst']:.0f} | "
                  f"{f['over33']:.1f} | {f['over50']:.1f} | {made} |")
        total[state] = figures(all_times, all_minutes)
        f = total[state]
        print(f"| all | {state} | {f['frames']} | {f['median']:.1f} | {f['p99']:.1f} | {f['worst']:.0f} | "
              f"{f['over33']:.1f} | {f['over50']:.1f} | |")

    captures = [c for r in results for c in r["captures"]]
    if captures:
        print(f"\ncapture thread per capture: run {statistics.median(c[2] for c in captures):.1f} ms, span "
              f"{statistics.median((c[1] - c[0]) * 1000 for c in captures):.1f} ms (medians of {len(captures)})")
    nice_seen = {}
    for r in results:
        for value, count in r["nice"].items():
            nice_seen[value] = nice_seen.get(value, 0) + count
    print("capture thread's nice while running: " + ", ".join(f"{v} ({n} samples)" for v, n in
                                                              sorted(nice_seen.items())))
    reads = screen_reads(results)
    if reads:
        print(f"X server's largest burst in a capture (the screen read): from {statistics.median(r[0] for r in reads):.1f} "
              f"to {statistics.median(r[1] for r in reads):.1f} ms after the capture's start, run "
              f"{statistics.median(r[2] for r in reads):.1f} ms (medians)")
    slow, overlapping, buckets = where_in_the_second(results, args.edge)
    print(f"slow frames (>= {SLOW_MS} ms) while capturing: {slow}, of which {overlapping} stalled while a capture ran; "
          f"their stall's start after the capture's start, in 10 ms buckets to 100 ms, then the rest: "
          + " ".join(str(n) for n in buckets))
    c, p = total["capturing"], total["paused"]
    print(f"game-frames: over50/min capturing {c['over50']:.1f} paused {p['over50']:.1f}; "
          f"p99 capturing {c['p99']:.1f} ms paused {p['p99']:.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_program_arguments(parser)
    parser.add_argument("--game", default=os.path.join(MINGW_BUILD, "tests", "e2e", "helpers", GAME),
                        help="the test game built from tests/e2e/helpers/testgame")
    parser.add_argument("--fullscreen", action="store_true", help="the game over the whole screen, topmost")
    parser.add_argument("--size", default="1920x1080", type=lambda s: tuple(int(v) for v in s.split("x")))
    parser.add_argument("--passes", type=int, default=2)
    parser.add_argument("--seconds", type=int, default=60, help="seconds capturing and paused each, per pass")
    parser.add_argument("--block", type=int, default=15, help="seconds per block")
    parser.add_argument("--edge", type=float, default=1.0, help="seconds left out at each end of a block")
    parser.add_argument("--cpus", type=lambda s: {int(v) for v in s.split(",")}, default=None,
                        help="the cores for the X server, the game, kv528 and the wineserver, e.g. 0,1")
    parser.add_argument("--capture-nice", type=int, default=None,
                        help="give kv528's capture thread this nice value from outside, as Wine builds that map "
                             "thread priorities to nice values would for a lowered priority")
    args = parser.parse_args()
    build = "cmake --preset mingw && cmake --build --preset mingw"
    for path in (os.path.join(args.release, "kv528.exe"), args.game):
        if not os.path.exists(path):
            sys.exit(f"no {path}: build it with {build}")
    if args.seconds < args.block or args.seconds % args.block:
        sys.exit("--seconds must be a whole number of --block")
    if args.seconds + 10 >= BATCH_CAPTURES:
        sys.exit(f"--seconds must stay under {BATCH_CAPTURES - 10}: kv528 asks whether to go on after "
                 f"{BATCH_CAPTURES} captures; take more --passes")
    template = make_template(args.template)
    results = []
    with tempfile.TemporaryDirectory(prefix="kv528-game-bench-") as work:
        for number in range(1, args.passes + 1):
            log(f"pass {number}")
            results.append(measure_pass(args, template, work, number, capturing_first=number % 2 == 1))
    report(args, results)


if __name__ == "__main__":
    main()
