"""The Python examples print the numbers `tmet run` gives for the same curve
and the same jobs."""

import csv
import json
import os
import pathlib
import subprocess
import sys

from conftest import EXAMPLES, REAL_CURVES, recorded_jobs, tmet_run_json

PYTHON_EXAMPLES = EXAMPLES / "python"


def run_example(script, folder, *arguments):
    """Runs an example as its documented command does, its settings file in folder."""
    return subprocess.run([sys.executable, "-B", str(PYTHON_EXAMPLES / script), *arguments], capture_output=True,
                          text=True, check=True, env={**os.environ, "TMET_FOLDER": str(folder)}).stdout


def test_the_curve_example_prints_what_tmet_run_gives_for_its_curve(tmp_path):
    # The job tmet runs: the recorded curve's Load (N) and Extension (mm) columns
    # copied as they are written, with the example's settings and specimen.
    lines = (REAL_CURVES / "bezborodow_St1594.csv").read_text(encoding="utf-8").splitlines()[14:]
    rows = [line.split(",") for line in lines if line.strip()]
    (tmp_path / "curve.csv").write_text("负荷,变形\n" + "".join(f"{row[2]},{row[1]}\n" for row in rows),
                                        encoding="utf-8")
    job = tmp_path / "job.json"
    job.write_text(json.dumps({
        "method": "拉伸试验", "curve": "curve.csv",
        "settings": {"load": "负荷", "deformation": "变形", "outputs": ["Fb", "σb", "δg"], "specified": [],
                     "total": "不输出", "elastic": "slope", "yield": "auto"},
        "specimen": {"shape": "矩形", "a": 11.7, "b": 2.9, "gauge": 50}}, ensure_ascii=False), encoding="utf-8")
    expected = tmet_run_json(job, tmp_path)

    printed = run_example("evaluate_curve.py", tmp_path).splitlines()
    assert printed[0] == f"status {expected['status']}: {expected['status_meaning']}"
    shown = [line.split() for line in printed[1:]]
    assert [(f"{symbol}({unit})", float(value)) for symbol, value, unit in shown] == \
        [(r["name"], r["value"]) for r in expected["results"]]


def read_results_csv(path):
    """The rows of a results CSV written with a units row, and the units."""
    with open(path, newline="", encoding="utf-8") as table:
        lines = list(csv.reader(table))
    names, units = lines[0], lines[1]
    return [dict(zip(names, line)) for line in lines[2:]], dict(zip(names, units))


def assert_row_holds(row, expected):
    """A CSV row holds the values `tmet run --json` gives (an empty cell where it gives null)."""
    assert (row["method"], int(row["status"]), row["error"]) == (expected["method"], expected["status"], "")
    for result in expected["results"]:
        key = result["name"].split("(")[0]
        key = "δ" if key[1:2].isdigit() else key
        assert (float(row[key]) if row[key] else None) == result["value"], key
    for quantity in (expected.get("standard") or {}).get("results", []):
        text = row[f"standard.{quantity['symbol']}"]
        assert (float(text) if text else None) == quantity["value"], quantity["symbol"]


def test_the_batch_example_writes_a_row_of_tmet_run_results_per_job(tmp_path):
    out = tmp_path / "results.csv"
    run_example("batch_folder.py", tmp_path, str(EXAMPLES), str(out))
    rows, units = read_results_csv(out)
    jobs = sorted(EXAMPLES.glob("*.json"))
    assert [pathlib.Path(row["job"]).name for row in rows] == [job.name for job in jobs]
    assert units["Fb"] == "kN" and units["standard.Rm"] == "MPa"
    for row, job in zip(rows, jobs):
        assert_row_holds(row, tmet_run_json(job, tmp_path))


def test_the_recorded_curves_example_writes_the_results_of_tmet_run_and_the_figures(tmp_path):
    out = tmp_path / "out"
    printed = run_example("analyse_recorded.py", tmp_path, str(out))
    rows, units = read_results_csv(out / "results.csv")
    # The same tests as job files of the curves converted by hand, with the example's settings.
    settings = {"load": "负荷", "deformation": "变形", "outputs": ["Fb", "σb", "δg", "E", "δ5"], "specified": [],
                "total": "不输出", "elastic": "slope", "yield": "auto"}
    jobs = recorded_jobs(tmp_path, settings)
    assert [row["job"] for row in rows] == [f"{job.stem}.csv" for job in jobs]
    for row, job in zip(rows, jobs):
        assert_row_holds(row, tmet_run_json(job, tmp_path))
    assert "Specimen properties : Width,11.7,mm" in rows[0]["metadata"].split(" | ")
    assert rows[2]["specimen.lu"] == "32.3" and rows[2]["specimen.a"] == "7.13"
    assert "standard.Rm" in printed.splitlines()[0]
    for job in jobs:
        assert (out / f"{job.stem}.png").stat().st_size > 0
        assert (out / f"{job.stem}.svg").read_text(encoding="utf-8").startswith("<?xml")
