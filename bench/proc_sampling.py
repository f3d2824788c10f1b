"""What bench/wine_cycle.py reads about a capturing process from /proc, from
outside: the CPU time of all its threads and of its wineserver, its minor
faults, its capture thread's time off the CPU within a capture, and its
memory (PSS, VmHWM) over the idle process's; and apart from those, what its
first captures (before the measured ones) cost once: for kv528.exe under
Wine that is where it asks once for Desktop Duplication and is refused."""

import os
import statistics

BURST_GAP_S = 0.030  # pauses in the capture thread's running shorter than this are within one capture
PSS_EVERY_S = 0.02  # how often each program's PSS is read during its measured captures


def memory_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def minor_faults(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[7])


def process_cpu_ms(pid):
    """User and system time of the whole process so far, threads that ended included (in clock ticks)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def process_run_ns(pid):
    """Run time of every thread of the process so far (schedstat's first field)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def running_spans(samples, column=1, gap_s=BURST_GAP_S):
    """(first, last) sample indices of each span in which column `column` of (time, ...) samples
    grows, pauses in its growth shorter than gap_s bridged."""
    spans = []
    first = last = None
    for i in range(1, len(samples)):
        if samples[i][column] == samples[i - 1][column]:
            continue
        if first is None or samples[i - 1][0] - samples[last][0] > gap_s:
            if first is not None:
                spans.append((first, last))
            first = i - 1
        last = i
    if first is not None:
        spans.append((first, last))
    return spans


def burst_costs(samples):
    """Spans of running in (time, run_ns, runnable_wait_ns) samples, gaps under
    BURST_GAP_S bridged, as (span_s, run_ns, runnable_wait_ns)."""
    return [tuple(samples[last][k] - samples[first][k] for k in range(3)) for first, last in running_spans(samples)]


class Watched:
    """A capturing program followed from outside between begin() and end():
    its CPU with its wineserver's, its minor faults, its capture thread's
    time off the CPU within a capture (and how much of it the thread was
    runnable, waiting for a core), and its PSS (the peak of readings every
    PSS_EVERY_S) and VmHWM over the idle process's."""

    def __init__(self, pid, server, captured, jpeg_sizes=None):
        self.pid = pid
        self.server = server  # its wineserver's pid
        self.captured = captured  # how many captures it has made so far
        self.jpeg_sizes = jpeg_sizes  # the sizes of its captures, as it made them
        self.idle_rss_kb = memory_kb(pid, "VmRSS")
        self.idle_pss_kb = pss_kb(pid)
        self.idle_cpu_ms = process_cpu_ms(pid) + process_cpu_ms(server)
        self.idle_captures = captured()
        self.peak_pss_kb = 0
        self._next_pss = 0
        self.samples = []

    def begin(self):
        self._first_cpu_ms = process_cpu_ms(self.pid) + process_cpu_ms(self.server) - self.idle_cpu_ms
        self._first_captures = self.captured() - self.idle_captures
        self._begin_pss_kb = pss_kb(self.pid)
        self._server0 = process_run_ns(self.server)
        self._faults0 = minor_faults(self.pid)
        self._main = os.open(f"/proc/{self.pid}/task/{self.pid}/schedstat", os.O_RDONLY)
        self._cpu0 = process_run_ns(self.pid)
        self._seen = self.captured()

    def sample(self, now):
        """Its capture thread's run time and runnable wait now; its PSS every PSS_EVERY_S."""
        run, wait = (int(v) for v in os.pread(self._main, 64, 0).split()[:2])
        self.samples.append((now, run, wait))
        if now >= self._next_pss:
            self._next_pss = now + PSS_EVERY_S
            self.peak_pss_kb = max(self.peak_pss_kb, pss_kb(self.pid))

    def since(self):
        return self.captured() - self._seen

    def end(self):
        server = process_run_ns(self.server) - self._server0
        faults = minor_faults(self.pid) - self._faults0
        cpu = process_run_ns(self.pid) - self._cpu0
        os.close(self._main)
        captures = self.captured() - self._seen
        peak_hwm_kb = memory_kb(self.pid, "VmHWM")
        # The capture bursts: the largest of each second.
        spans = sorted(burst_costs(self.samples), key=lambda s: s[1], reverse=True)[:captures]
        result = dict(
            server_ms=server / 1e6 / captures,
            faults=faults / captures,
            off_cpu_ms=statistics.median(span * 1000 - run / 1e6 for span, run, _ in spans),
            blocked_ms=statistics.median(span * 1000 - run / 1e6 - wait / 1e6 for span, run, wait in spans),
            # While capturing: from the first measured capture on.
            pss_growth_mb=(self.peak_pss_kb - self._begin_pss_kb) / 1024,
            pss_from_idle_mb=(self.peak_pss_kb - self.idle_pss_kb) / 1024,
            hwm_growth_mb=(peak_hwm_kb - self.idle_rss_kb) / 1024)
        result["with_server_ms"] = cpu / 1e6 / captures + result["server_ms"]
        # The first captures, once: their CPU beyond as many measured
        # captures, and the PSS they left over the idle process's.
        result["first_cpu_ms"] = self._first_cpu_ms - self._first_captures * result["with_server_ms"]
        result["first_pss_mb"] = (self._begin_pss_kb - self.idle_pss_kb) / 1024
        if self.jpeg_sizes:
            result["jpeg_bytes"] = statistics.median(self.jpeg_sizes())
        return result
