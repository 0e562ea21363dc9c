"""Throughput of a folder of job files evaluated into a DataFrame: locally
(tmet.run_jobs, a thread pool of N) and on a Dask LocalCluster of N worker
processes of one thread each (tmet.distributed.evaluate_jobs).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_distributed.py [--jobs 10000] [--rows 2000]
        [--workers 1,4,8] [--chunk 200]

The jobs are closed-form tensile curves (linear to a yield stress, then a
parabola to the strength at 15 % strain), each with its own modulus, yield,
strength and specimen, written as job files without a settings block; the
method is configured once in a settings folder every worker uses. Every
frame must equal the one of the local run on one thread. Prints a Markdown
table of seconds (the cluster's start not included).
"""

import argparse
import json
import os
import tempfile
import time

import numpy
import pandas
from dask import distributed

import tmet
import tmet.distributed

SETTINGS = {"outputs": ["Fb", "σb", "δg", "E"], "specified": [], "total": "不输出", "elastic": [10, 40],
            "yield": "auto"}


def write_jobs(folder, count, rows):
    strain = numpy.linspace(0.0, 0.15, rows)
    for k in range(count):
        modulus, yield_mpa = 1000.0 * (180 + k % 41), 240 + (k * 7) % 90
        strength, area = yield_mpa + 120 + (k * 13) % 60, 4.0 + k % 7
        plastic = numpy.clip((strain - yield_mpa / modulus) / (0.15 - yield_mpa / modulus), 0.0, 1.0)
        stress = numpy.where(strain < yield_mpa / modulus, strain * modulus,
                             yield_mpa + (strength - yield_mpa) * (2 * plastic - plastic ** 2))
        with open(os.path.join(folder, f"job{k:06}.csv"), "w", encoding="utf-8") as out:
            out.write("负荷,变形\n")
            out.writelines(f"{f!r},{x!r}\n" for f, x in zip(stress * area, strain * 50))
        with open(os.path.join(folder, f"job{k:06}.json"), "w", encoding="utf-8") as out:
            json.dump({"method": "拉伸试验", "curve": f"job{k:06}.csv",
                       "specimen": {"shape": "矩形", "a": area, "b": 1, "gauge": 50}}, out, ensure_ascii=False)


def timed(work):
    start = time.perf_counter()
    answer = work()
    return time.perf_counter() - start, answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=10000)
    parser.add_argument("--rows", type=int, default=2000)
    parser.add_argument("--workers", default="1,4,8")
    parser.add_argument("--chunk", type=int, default=200)
    options = parser.parse_args()
    counts = [int(n) for n in options.workers.split(",")]
    with tempfile.TemporaryDirectory() as folder:
        jobs, settings = os.path.join(folder, "jobs"), os.path.join(folder, "settings")
        os.mkdir(jobs)
        os.mkdir(settings)
        write_jobs(jobs, options.jobs, options.rows)
        tmet.set_folder(settings)
        tmet.configure("tensile", SETTINGS)
        _, expected = timed(lambda: tmet.run_jobs(jobs, threads=1, frame=True))
        print(f"{options.jobs} jobs of {options.rows} rows, chunks of {options.chunk}\n")
        print("| N | run_jobs, N threads | LocalCluster, N processes |\n|---:|---:|---:|")
        for n in counts:
            local_seconds, local = timed(lambda: tmet.run_jobs(jobs, threads=n, frame=True))
            with distributed.LocalCluster(n_workers=n, threads_per_worker=1, processes=True,
                                          dashboard_address=":0") as cluster, distributed.Client(cluster) as client:
                cluster_seconds, clustered = timed(lambda: tmet.distributed.evaluate_jobs(
                    jobs, client, chunk=options.chunk, folder=settings))
            pandas.testing.assert_frame_equal(local, expected)
            pandas.testing.assert_frame_equal(clustered, expected)
            print(f"| {n} | {local_seconds:.2f} s | {cluster_seconds:.2f} s |")
        statuses = expected["status"].value_counts().to_dict()
        print(f"\nstatuses: {statuses}")


if __name__ == "__main__":
    main()
