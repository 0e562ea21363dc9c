"""Runs evaluate_many on 200 threads with the address space of the process
limited to what it uses already plus MIB mebibytes, and prints one JSON
line: the statuses of the results, or the error raised.

    python3 evaluate_under_limit.py MIB FOLDER
"""

import json
import resource
import sys

import numpy

import tmet


def used_address_space():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmSize:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmSize in /proc/self/status")


def main():
    extra, folder = int(sys.argv[1]) << 20, sys.argv[2]
    tmet.set_folder(folder)
    strain = numpy.linspace(0.0, 0.15, 4000)
    stress = numpy.minimum(strain * 200000.0, 300.0 + 1000.0 * strain)
    curves = [(stress * 5.0, strain * 50.0)] * 400
    specimen = {"shape": "矩形", "a": 5, "b": 1, "gauge": 50}
    tmet.configure("tensile", {"outputs": ["Fb", "σb"], "specified": [], "total": "不输出", "elastic": [10, 40],
                               "yield": "auto"})
    limit = used_address_space() + extra
    hard = resource.getrlimit(resource.RLIMIT_AS)[1]
    resource.setrlimit(resource.RLIMIT_AS, (limit, hard))
    try:
        results = tmet.evaluate_many(curves, specimen=specimen, threads=200)
        answer = {"statuses": sorted({result.status for result in results}),
                  "strength": results[-1]["σb"].value}
    except tmet.ComponentError as error:
        answer = {"error": type(error).__name__, "kind": error.kind, "message": str(error)}
    except MemoryError:
        answer = {"error": "MemoryError"}
    resource.setrlimit(resource.RLIMIT_AS, (hard, hard))
    print(json.dumps(answer))


main()
