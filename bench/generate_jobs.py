"""Generated tensile jobs for the tmet benchmarks.

    /usr/bin/python3 bench/generate_jobs.py FOLDER COUNT ROWS [PEAK_N NOISE_N [float32]]

Writes FOLDER/jobNN.csv and FOLDER/jobNN.json for NN = 00 .. COUNT-1. Each
curve rises on a straight line over 30 % of the rows up to 70 % of its peak,
hardens to the peak at 75 % and necks to 70 % of the peak, with gaussian
load noise. Without PEAK_N and NOISE_N the peaks cycle through 2 to 60 kN
and the noise through 0 to 2 N. Every job asks for Fb, σb, Fp0.2, σp0.2,
δg, E and the elongation after fracture, elastic line by slope, yield mode
automatic. The curves are the same on every run (seeded per job), of the
shape of the method's snapshot (scripts/tensile_curve.py). Values
are written as "%.3f,%.7f" (load, deformation); with "float32" each is
rounded to a 32-bit float and written with all its digits ("%.9g"), so that
a curve without noise reaches the component exactly as generated (the
plain elastic search has real work on such a curve). The rows are written
as they are made: a curve of 100 million rows needs no more memory than a
short one.
"""
import json
import os
import struct
import sys

sys.dont_write_bytecode = True  # nothing written beside the scripts
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from tensile_curve import tensile_rows  # noqa: E402


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def curve_lines(rows, peak, noise, seed, exact):
    yield "负荷,变形"
    for load, x in tensile_rows(rows, peak, noise, False, seed):
        yield "%.9g,%.9g" % (float32(load), float32(x)) if exact else "%.3f,%.7f" % (load, x)


def main():
    folder, count, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    fixed = (float(sys.argv[4]), float(sys.argv[5])) if len(sys.argv) > 5 else None
    exact = len(sys.argv) > 6 and sys.argv[6] == "float32"
    peaks = [2000.0, 10000.0, 20000.0, 40000.0, 60000.0]
    noises = [0.0, 0.5, 2.0]
    for k in range(count):
        peak, noise = fixed or (peaks[k % len(peaks)], noises[(k // len(peaks)) % len(noises)])
        name = "job%02d" % k
        with open(os.path.join(folder, name + ".csv"), "w", encoding="utf-8") as out:
            for line in curve_lines(rows, peak, noise, k + 1, exact):
                out.write(line + "\n")
        job = {
            "method": "拉伸试验",
            "curve": name + ".csv",
            "settings": {
                "load": "负荷", "deformation": "变形",
                "outputs": ["Fp", "σp", "Fb", "σb", "δg", "E", "δ5"],
                "specified": ["0.2"], "total": "不输出", "elastic": "slope", "yield": "auto",
            },
            "specimen": {"shape": "圆形", "a": 10, "gauge": 50, "l0": 50, "lu": 62},
        }
        with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as out:
            json.dump(job, out, ensure_ascii=False)


main()
