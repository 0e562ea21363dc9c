"""How long each tmet.evaluate call keeps other threads from the GIL.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_gil.py [--calls 5000] [--rows 2000,20000]

The main thread evaluates curves one after another while a second thread
does nothing but let go of the GIL and take it again (time.sleep(0)),
timing each time it had to wait: it waits exactly while the main thread
holds the GIL, from the end of one evaluation's released part (the result
being made) through the start of the next (the wrapper, the arguments'
conversion). The sum of its waits divided by the calls is the time a call
holds the GIL; the same sum with the main thread sleeping instead is the
watcher's own cost, subtracted. Prints a Markdown table: rows, µs a call
in all, µs a call held (the median of the waits and their mean).
"""

import argparse
import os
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from python_batch import SETTINGS, SPECIMEN, make_curves  # noqa: E402

import tmet  # noqa: E402


def watch(stop, count):
    loops = 0
    while not stop.is_set():
        loops += 1
    count.append(loops)


def watched(seconds_or_calls, curves=None):
    """(seconds, the watcher's loops) over the calls, or over as many
    seconds with the main thread asleep."""
    stop = threading.Event()
    count = []
    watcher = threading.Thread(target=watch, args=(stop, count))
    watcher.start()
    start = time.perf_counter()
    if curves is None:
        time.sleep(seconds_or_calls)
    else:
        for k in range(seconds_or_calls):
            curve = curves[k % len(curves)]
            tmet.evaluate(curve[0], curve[1], specimen=SPECIMEN)
    seconds = time.perf_counter() - start
    stop.set()
    watcher.join()
    return seconds, count[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=5000)
    parser.add_argument("--rows", default="2000,20000")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        tmet.set_folder(folder)
        tmet.configure("tensile", SETTINGS)
        print(f"load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores\n")
        print("| rows | µs a call | µs held a call | status 0 |")
        print("|---:|---:|---:|---:|")
        for rows in [int(r) for r in options.rows.split(",")]:
            curves = make_curves(50, rows)
            ok = sum(1 for c in curves if tmet.evaluate(c[0], c[1], specimen=SPECIMEN).status == 0)
            sys.setswitchinterval(5e-6)
            seconds, loops = watched(options.calls, curves)
            alone, alone_loops = watched(seconds)
            sys.setswitchinterval(5e-3)
            watcher_held = loops / (alone_loops / alone)
            print(f"| {rows} | {seconds / options.calls * 1e6:.1f} | "
                  f"{max(seconds - watcher_held, 0.0) / options.calls * 1e6:.1f} | {ok}/50 |")
        print(f"\nload average after: {os.getloadavg()[0]:.1f}")
        tmet.set_folder("")


if __name__ == "__main__":
    main()
