"""Runs every job file of a folder on a thread pool, as `tmet run` runs each,
and writes one CSV row per job: the method's results and the standards
evaluation's quantities, the same columns for every specimen, a units row
under the names, and a job that cannot be run as a row with its error.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/batch_folder.py examples build/results.csv
"""
import sys

import tmet


def main(folder, out_path):
    frame = tmet.run_jobs(folder, frame=True)
    tmet.write_csv(frame, out_path)  # written whole or not at all
    print(f"{len(frame)} jobs, results in {out_path}")
    return 0 if frame["ok"].all() else 2


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: batch_folder.py FOLDER OUT.csv")
    sys.exit(main(sys.argv[1], sys.argv[2]))
