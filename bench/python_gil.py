"""How long each tmet.evaluate call holds the GIL, from the times the
interpreter lets go of it and takes it again.

    perf probe -x /usr/bin/python3.11 --add PyEval_SaveThread --add 'PyEval_RestoreThread%return'
    PYTHONPATH=build/python /usr/bin/python3 bench/python_gil.py [--calls 3000] [--rows 2000,20000]
        [--threads 1,15]

For each row count and thread count the script evaluates --calls curves in
a child process recorded by `perf record` on the two probes: the GIL is let
go in PyEval_SaveThread (an evaluation's released part begins, or a thread
waits for a lock) and held again when PyEval_RestoreThread returns. On one
thread the curves are evaluated one after another and a call holds the GIL
from one return of RestoreThread to the next SaveThread: the result being
made, the loop and the wrapper of the next call, its arguments'
conversion (the median stretch is the figure). On N threads a
concurrent.futures thread pool evaluates them, and the sum of every
thread's held stretches divided by the calls is the GIL a call costs with
the pool's own work (its queue, its futures) included. Times are taken on
the probes' traps (about a microsecond each, counted in the held time),
wall-clock. Prints a Markdown table. Remove the probes afterwards with
`perf probe --del 'probe_python3:*'`.
"""

import argparse
import concurrent.futures
import os
import statistics
import subprocess
import sys
import tempfile
import time


def loop(rows, calls, threads):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from python_batch import SETTINGS, SPECIMEN, make_curves
    import tmet
    with tempfile.TemporaryDirectory() as folder:
        tmet.set_folder(folder)
        tmet.configure("tensile", SETTINGS)
        curves = make_curves(50, rows)
        ok = sum(1 for c in curves if tmet.evaluate(c[0], c[1], specimen=SPECIMEN).status == 0)
        batch = [curves[k % len(curves)] for k in range(calls)]
        start = time.perf_counter()
        if threads == 1:
            for curve in batch:
                tmet.evaluate(curve[0], curve[1], specimen=SPECIMEN)
        else:
            with concurrent.futures.ThreadPoolExecutor(max_workers=threads) as pool:
                list(pool.map(lambda c: tmet.evaluate(c[0], c[1], specimen=SPECIMEN), batch))
        print(f"{(time.perf_counter() - start) / calls * 1e6:.1f} {ok}")
        tmet.set_folder("")


def held_stretches(perf_data):
    """Every thread's stretches from each return of RestoreThread to its
    next SaveThread, in seconds, in the order they end."""
    text = subprocess.run(["perf", "script", "--ns", "-i", perf_data, "-F", "tid,time,event"], check=True,
                          capture_output=True, text=True).stdout
    events = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            events.append((int(parts[0]), float(parts[1].rstrip(":")), parts[2]))
    stretches, taken = [], {}
    for tid, when, event in events:
        if "RestoreThread" in event:
            taken[tid] = when
        elif "SaveThread" in event and tid in taken:
            stretches.append(when - taken.pop(tid))
    return stretches


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=3000)
    parser.add_argument("--rows", default="2000,20000")
    parser.add_argument("--threads", default="1,15")
    parser.add_argument("--loop", nargs=3, type=int, help=argparse.SUPPRESS)
    options = parser.parse_args()
    if options.loop:
        loop(*options.loop)
        return
    print(f"load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores\n")
    print("| rows | threads | µs a call (wall) | µs held a call | status 0 |")
    print("|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "perf.data")
        for rows, threads in [(int(r), int(t)) for r in options.rows.split(",") for t in options.threads.split(",")]:
            run = subprocess.run(["perf", "record", "-q", "-o", data, "-e", "probe_python3:PyEval_SaveThread",
                                  "-e", "probe_python3:PyEval_RestoreThread__return", "--", sys.executable,
                                  os.path.abspath(__file__), "--loop", str(rows), str(options.calls), str(threads)],
                                 check=True, capture_output=True, text=True)
            per_call, ok = run.stdout.split()
            stretches = held_stretches(data)
            if threads == 1:
                # The last calls' stretches: the first ones are the imports and the warm-up.
                held = statistics.median(stretches[-options.calls - 20:-20])
            else:
                # The pool's stretches: those after the warm-up's calls, up to the end of the pool.
                held = sum(stretches[60:-20]) / options.calls
            print(f"| {rows} | {threads} | {per_call} | {held * 1e6:.1f} | {ok}/50 |")
    print(f"\nload average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
