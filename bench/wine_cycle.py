#!/usr/bin/python3
"""Measures what the real kv528.exe's capture costs under Wine + Xvfb against
two floors built from bench/floor, in the same runs:

- capture_floor.exe: the screen's DC copied with BitBlt into a kept 32-bit
  DIB section and encoded to memory with kv528's libjpeg settings; nothing
  written or read (the bare floor).
- capture_file_floor.exe: the same, then the file steps kv528 must take,
  with one handle on a new file per capture: the bitmap file written, read
  back, a watermark-sized blend on what was read, the JPEG encoded to memory
  and written over the file from its start, the file ended there (the file
  floor).

Each round starts a private Xvfb showing a game-like picture on its root
window and the three programs on it, each in a fresh Wine prefix (its own
wineserver) copied from a template. kv528.exe's start button is pressed and
it captures once a second on its own timer; after each of its captures (its
main thread quiet again, at least half a second after the capture began) the
bare floor is told to capture, and once it has, the file floor, so the three
take turns within the same seconds under the same load from the rest of the
machine. kv528's save folder and the file floor's each lie on an ext4 file
system of their own on a loop device. After two captures each, each program
is watched from outside over the next N captures:

- CPU per capture: every thread's run time (/proc/PID/task/*/schedstat)
  plus its wineserver's, divided by N; the ratios count both.
- Minor faults per capture (/proc/PID/stat).
- Off CPU in a capture: the capture thread's run time sampled every half
  millisecond; a capture is the burst of running that comes with it (gaps
  under 30 ms bridged); its span less its run time, median.
- Disk per capture: the loop device's sectors written over the N captures,
  the file system synced before and after, beside the median JPEG size.
- Memory growth: PSS (/proc/PID/smaps_rollup, read every 20 ms, the peak)
  and VmHWM, each over the idle process's before its first capture
  (kv528.exe: window shown, start not pressed).

Rounds run interleaved across the sizes; a round in which kv528's and the
file floor's minor faults per capture differ by more than 10 % is left out
(Wine recycles or maps afresh its frame-sized screen-read buffers, at random
per process, which moves a run's CPU by tens of milliseconds), and medians
are taken over the rounds kept. Each program's last capture is checked
against the picture on the screen. The last line sums up:

  wine-cost: cpu/file-floor 1080p R 4K R; pss over bare floor 1080p M MB 4K M MB;
  disk per capture over jpeg 1080p D 4K D; wait over file floor 1080p W ms 4K W ms

Runs as root (loop devices and mounts). kv528.exe does not know it is timed.
Its parts: wine_setup.py (the screen, the Wine prefixes, the three programs),
proc_sampling.py (what is read from /proc), scratch_disk.py (the loop devices)
and cost_tables.py (the medians, the table and the summary line).

  bench/wine_cycle.py [--release build/mingw/release] [--captures 20] [--rounds 3]
                      [--sizes 1920x1080,3840x2160]
"""

import argparse
import contextlib
import os
import sys
import tempfile
import time

from cost_tables import print_cost_tables
from proc_sampling import Watched
from scratch_disk import DiskWindow, ScratchDisk
from wine_setup import (MINGW_BUILD, Display, FileFloor, Floor, Program, add_program_arguments, find_wineserver_pid,
                        game_picture, log, make_template, poll)

SIZES = [(1920, 1080), (3840, 2160)]
WARM_UP_CAPTURES = 2
QUIET_S = 0.05  # kv528's main thread idle this long: its capture is over
FLOOR_AFTER_S = 0.5  # the floor's turn, after the start of kv528's capture


def watched(program, jpeg_sizes=None):
    server = poll(lambda: find_wineserver_pid(program.prefix), 10, what="the wineserver")
    return Watched(program.pid, server, program.captures, jpeg_sizes)


def measure_round(args, template, display, work, tag):
    """kv528.exe captures once a second on its own timer; after each of its
    captures (its main thread quiet again, at least half a second after the
    capture began) the bare floor captures, and once it has, the file floor:
    the three take turns within the same seconds, under the same load from
    anything else on the machine."""
    with contextlib.ExitStack() as stack:
        program = Program(args.release, template, display, os.path.join(work, f"kv528-{tag}"), stack)
        bare_floor = Floor(args.floor, template, display, os.path.join(work, f"floor-{tag}"), stack)
        file_floor = FileFloor(args.file_floor, template, display, os.path.join(work, f"file-floor-{tag}"), stack)
        program_disk = ScratchDisk(os.path.join(work, f"kv528-{tag}.ext4"), program.save_folder(), stack)
        floor_disk = ScratchDisk(os.path.join(work, f"file-floor-{tag}.ext4"), file_floor.folder, stack)
        time.sleep(1.0)  # let start-up settle

        kv528 = watched(program, program.jpeg_sizes)
        bare = watched(bare_floor)
        filed = watched(file_floor, file_floor.jpeg_sizes)
        # Marked where each program is between captures: kv528 in the floors'
        # turn, the file floor when it has just reported a capture.
        kv528_disk = DiskWindow(program_disk, program.captures)
        floor_disk_window = DiskWindow(floor_disk, file_floor.captures)
        floor_reported = file_floor.captures()
        main_thread = os.open(f"/proc/{program.pid}/task/{program.pid}/schedstat", os.O_RDONLY)
        stack.callback(os.close, main_thread)
        program.start()

        floors_owed = False  # a kv528 capture the floors have not yet followed
        kv528_quiet_unmarked = False  # kv528's disk not yet marked in this capture's quiet
        file_owed_after = None  # the bare floor's count after which the file floor captures
        ran, ran_changed = 0, time.monotonic()
        burst_start = ran_changed
        capture_start = burst_start
        counted = program.captures()
        watching, results = [], {}
        started = False
        next_listing = 0
        deadline = time.monotonic() + 120 + args.captures * 20
        def disk_pending():
            return len(kv528_disk.marks) < 2 or len(floor_disk_window.marks) < 2

        while watching or not started or disk_pending():
            now = time.monotonic()
            if now > deadline:
                raise RuntimeError(f"captures stopped coming: kv528 {program.captures()}, floor "
                                   f"{bare_floor.captures()}, file floor {file_floor.captures()} "
                                   f"({file_floor.lines[-1:]}); started {started}, watching "
                                   f"{[w.pid for w in watching]}, owed {floors_owed} {file_owed_after}")
            for w in watching:
                w.sample(now)
            run = int(os.pread(main_thread, 64, 0).split()[0])
            if run != ran:
                if now - ran_changed >= QUIET_S:
                    burst_start = now
                ran, ran_changed = run, now
            since_start = now - capture_start
            kv528_between = now - ran_changed >= QUIET_S
            if started and since_start >= FLOOR_AFTER_S and kv528_between and kv528_quiet_unmarked:
                kv528_quiet_unmarked = False
                if not kv528_disk.marks or ("kv528" in results and len(kv528_disk.marks) < 2):
                    kv528_disk.mark()
            if (floors_owed and file_owed_after is None and since_start >= FLOOR_AFTER_S
                    and (kv528_between or since_start >= 1.0)):
                floors_owed = False
                file_owed_after = bare_floor.captures() + 1
                bare_floor.capture()
            if file_owed_after is not None and bare_floor.captures() >= file_owed_after:
                file_owed_after = None
                file_floor.capture()
            if started and file_floor.captures() != floor_reported:
                floor_reported = file_floor.captures()
                if not floor_disk_window.marks or ("file floor" in results and len(floor_disk_window.marks) < 2):
                    floor_disk_window.mark()
            for name, w in (("floor", bare), ("file floor", filed)):
                if w in watching and w.since() >= args.captures:
                    watching.remove(w)
                    results[name] = w.end()
            if now >= next_listing:
                next_listing = now + 0.02
                made = program.captures()
                if made > counted:
                    counted = made
                    kv528_quiet_unmarked = True
                    if (not started and made > WARM_UP_CAPTURES and bare_floor.captures() >= WARM_UP_CAPTURES
                            and file_floor.captures() >= WARM_UP_CAPTURES):
                        for w in (kv528, bare, filed):
                            w.begin()
                            watching.append(w)
                        started = True
                    if kv528 in watching and kv528.since() >= args.captures:
                        watching.remove(kv528)
                        results["kv528"] = kv528.end()
                    if watching or not started or disk_pending():  # the floors may owe captures after kv528's last
                        floors_owed = True
                        capture_start = burst_start
            time.sleep(0.0005)
        program.check()
        bare_floor.stop_and_check()
        file_floor.stop_and_check()
        results["kv528"]["disk_bytes"] = kv528_disk.per_capture()
        results["file floor"]["disk_bytes"] = floor_disk_window.per_capture()
        return results



def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_program_arguments(parser)
    parser.add_argument("--floor", default=os.path.join(MINGW_BUILD, "bench", "floor", "capture_floor.exe"),
                        help="the floor program built from bench/floor")
    parser.add_argument("--file-floor",
                        default=os.path.join(MINGW_BUILD, "bench", "floor", "capture_file_floor.exe"),
                        help="the floor program with the file steps, built from bench/floor")
    parser.add_argument("--captures", type=int, default=20, help="captures measured per round, size and program")
    parser.add_argument("--rounds", type=int, default=3, help="rounds per size, interleaved across the sizes")
    parser.add_argument("--sizes", default=",".join(f"{w}x{h}" for w, h in SIZES))
    args = parser.parse_args()
    build = "cmake --preset mingw && cmake --build --preset mingw --target release capture_floor capture_file_floor"
    if not os.path.exists(os.path.join(args.release, "kv528.exe")):
        sys.exit(f"no kv528.exe in {args.release}: build it with {build}")
    for floor in (args.floor, args.file_floor):
        if not os.path.exists(floor):
            sys.exit(f"no {floor}: build it with {build}")
    template = make_template(args.template)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]

    rounds = {size: [] for size in sizes}
    with tempfile.TemporaryDirectory(prefix="kv528-wine-bench-") as work:
        for number in range(1, args.rounds + 1):
            for width, height in sizes:
                log(f"round {number}, {width}x{height}")
                display = Display(width, height)
                try:
                    picture = os.path.join(work, f"screen-{width}.png")
                    if not os.path.exists(picture):
                        game_picture(width, height).save(picture)
                    display.show(picture)
                    rounds[(width, height)].append(measure_round(args, template, display, work, f"{width}-{number}"))
                finally:
                    display.stop()
    print_cost_tables([(f"{w}x{h}", rounds[(w, h)]) for w, h in sizes], args.captures)


if __name__ == "__main__":
    main()
