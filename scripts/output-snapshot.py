#!/usr/bin/python3
"""Runs a tmet program on a fixed set of jobs and writes what the method
answered, one JSON line per job, so that two builds can be compared byte for
byte (a change that moves or speeds up the method's code must keep them equal):

    /usr/bin/python3 scripts/output-snapshot.py TMET OUT.jsonl [--search fast|reference]
    cmp before.jsonl after.jsonl

The jobs: the bundled examples, generated tensile and compression curves
(peaks 2 to 60 kN, noise 0 to 10 N, 300 to 20,000 rows, with and without an
upper yield point, every elastic and yield mode, marks by hand) and the
recorded curves of tests/data/recorded.
Every job runs in a fresh settings folder. Only the method's own answer is
kept (status, area, results, points, line, messages, events, dialog, or the
error line and exit status), so that fields a newer tmet adds do not count;
a result written as null (not computed) is compared as the 0 the method
stores. Standard library only; deterministic.
"""
import csv
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
REAL = os.path.join(REPO, "tests", "data", "recorded")

sys.dont_write_bytecode = True  # nothing written beside the scripts
sys.path.insert(0, HERE)
from tensile_curve import tensile_curve  # noqa: E402

TENSILE_OUTPUTS = ["Fp", "σp", "Ft", "σt", "Fsu", "σsu", "FsL", "σsL",
                   "Fb", "σb", "δgt", "δg", "E", "δ5"]


def write_curve(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(",".join(header) + "\n")
        for f, x in rows:
            out.write("%.3f,%.7f\n" % (f, x))


def generated_jobs(folder):
    jobs = []
    k = 0
    for rows in (300, 3000, 20000):
        for peak in (2000.0, 40000.0, 60000.0):
            for noise in (0.0, 2.0, 10.0):
                for upper in (False, True):
                    k += 1
                    name = "t%03d" % k
                    curve = tensile_curve(rows, peak, noise, upper, k)
                    write_curve(os.path.join(folder, name + ".csv"), ["负荷", "变形"], curve)
                    linear_end = int(0.3 * rows)
                    modes = ["slope", [10, 40], [20, 60], "manual"]
                    for m, elastic in enumerate(modes):
                        yield_mode = "manual" if (k + m) % 3 == 0 else "auto"
                        job = {
                            "method": "拉伸试验", "curve": name + ".csv",
                            "settings": {"load": "负荷", "deformation": "变形",
                                         "outputs": (["Fs", "σs"] if yield_mode == "manual" and m % 2
                                                     else ["Fsu", "σsu", "FsL", "σsL"]) +
                                         ["Fp", "σp", "Ft", "σt", "Fb", "σb", "δgt", "δg", "E", "δ5"],
                                         "specified": ["0.2", "0.05"][: 1 + (k % 2)],
                                         "total": "0.5", "elastic": elastic, "yield": yield_mode},
                            "marks": {"points": [[int(0.31 * rows), 0], [int(0.33 * rows), 0],
                                                 [int(0.36 * rows), 0], [0, 0], [0, 0]],
                                      "segment": [int(0.05 * linear_end), int(0.8 * linear_end), 0]},
                            "specimen": {"shape": ["圆形", "矩形", "管形"][k % 3], "a": 10, "b": 3 + k % 2,
                                         "gauge": 50, "l0": 50, "lu": 61},
                        }
                        jobs.append(("%s_%d" % (name, m), job))
                    # compression: the same shape, shortening as a negative load
                    cname = "c%03d" % k
                    write_curve(os.path.join(folder, cname + ".csv"), ["负荷", "变形"],
                                [(-f, x) for f, x in curve])
                    for m, elastic in enumerate(["slope", [10, 40]]):
                        job = {"method": "压缩试验", "curve": cname + ".csv",
                               "settings": {"load": "负荷", "deformation": "变形",
                                            "outputs": ["Fpc", "σpc", "Ftc", "σtc", "Fbc", "σbc", "Fsc",
                                                        "σsc", "Ec"],
                                            "specified": ["0.2"], "total": "0.5", "elastic": elastic,
                                            "yield": "auto"},
                               "specimen": {"shape": "圆形", "a": 10, "gauge": 20}}
                        jobs.append(("%s_%d" % (cname, m), job))
    return jobs


def real_jobs(folder):
    """The recorded curves as loads in N and extensions in mm."""
    jobs = []
    specimens = {
        "gibbons_1045N_1.csv": (7.13, 25.4, 32.3), "gibbons_1045N_2.csv": (7.08, 25.4, 30.2),
        "gibbons_1045N_3.csv": (7.23, 25.4, 30.1)}
    for name, (d, l0, lu) in specimens.items():
        with open(os.path.join(REAL, name), encoding="utf-8") as src:
            lines = list(csv.reader(src))
        rows = []
        for line in lines[2:]:
            try:
                rows.append((float(line[2]) * 1000.0, float(line[3]) * l0))
            except (ValueError, IndexError):
                continue
        write_curve(os.path.join(folder, name), ["负荷", "变形"], rows)
        jobs.append((name, {"method": "拉伸试验", "curve": name,
                            "settings": {"load": "负荷", "deformation": "变形", "outputs": TENSILE_OUTPUTS,
                                         "specified": ["0.2"], "total": "0.5", "elastic": "slope",
                                         "yield": "auto"},
                            "specimen": {"shape": "圆形", "a": d, "gauge": l0, "l0": l0, "lu": lu}}))
    for name, (a, b) in {"bezborodow_St1594.csv": (2.9, 11.7), "bezborodow_Al5005.csv": (3.0, 11.9)}.items():
        with open(os.path.join(REAL, name), encoding="utf-8") as src:
            lines = list(csv.reader(src))[14:]
        rows = []
        for line in lines:
            try:
                rows.append((float(line[2]), float(line[1])))
            except (ValueError, IndexError):
                continue
        write_curve(os.path.join(folder, name), ["负荷", "变形"], rows)
        for m, elastic in enumerate(["slope", [10, 40]]):
            jobs.append(("%s_%d" % (name, m), {
                "method": "拉伸试验", "curve": name,
                "settings": {"load": "负荷", "deformation": "变形", "outputs": TENSILE_OUTPUTS,
                             "specified": ["0.2"], "total": "0.5", "elastic": elastic, "yield": "auto"},
                "specimen": {"shape": "矩形", "a": a, "b": b, "gauge": 50}}))
    return jobs


def example_jobs(folder):
    jobs = []
    examples = os.path.join(REPO, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".json"):
            with open(os.path.join(examples, name), encoding="utf-8") as src:
                job = json.load(src)
            job["curve"] = os.path.join(examples, job["curve"])
            jobs.append((name, job))
    return jobs


def method_answer(stdout, code, stderr):
    if code != 0:
        return {"exit": code, "error": stderr.strip()}
    out = json.loads(stdout)
    results = [{"name": r["name"], "value": 0 if r.get("value") is None else r["value"]}
               for r in out.get("results", [])]
    keep = {k: out.get(k) for k in ("status", "area", "points", "line", "messages", "events", "dialog")}
    keep["results"] = results
    return keep


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tmet, target = os.path.abspath(sys.argv[1]), sys.argv[2]
    extra = sys.argv[3:]
    with tempfile.TemporaryDirectory(prefix="tmet-snapshot-") as work:
        jobs = example_jobs(work) + generated_jobs(work) + real_jobs(work)
        lines = []
        for name, job in jobs:
            job_path = os.path.join(work, name + ".job.json")
            with open(job_path, "w", encoding="utf-8") as out:
                json.dump(job, out, ensure_ascii=False)
            settings = tempfile.mkdtemp(dir=work)
            env = dict(os.environ, TMET_FOLDER=settings)
            run = subprocess.run([tmet, "run", job_path, "--json"] + extra, capture_output=True,
                                 text=True, env=env, cwd=work)
            answer = method_answer(run.stdout, run.returncode, run.stderr.replace(work, "<work>"))
            lines.append(json.dumps({"job": name, "answer": answer}, ensure_ascii=False, sort_keys=True))
        with open(target, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
    print("%d jobs written to %s" % (len(lines), target))


if __name__ == "__main__":
    main()
