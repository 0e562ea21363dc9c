"""Shared fixtures of the tests of the Python package: every test gets a
settings folder of its own (tmet.ini is written there, never in the build or
the source tree), and the paths of the built programs come from ctest."""

import json
import os
import pathlib
import subprocess

import numpy
import pytest

import tmet

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = REPOSITORY / "examples"
REAL_CURVES = REPOSITORY / "tests" / "data" / "recorded"
TMET_PROGRAM = os.environ.get("TMET_PROGRAM", "tmet")


@pytest.fixture(autouse=True)
def settings_folder(tmp_path):
    """The settings file of the test's component lives in tmp_path."""
    tmet.set_folder(tmp_path)
    yield tmp_path
    tmet.set_folder("")


def tmet_run_json(job, folder):
    """The object `tmet run JOB --json` prints, with its settings in folder."""
    done = subprocess.run([TMET_PROGRAM, "run", str(job), "--json"], capture_output=True, text=True,
                          env={**os.environ, "TMET_FOLDER": str(folder)}, check=True)
    return json.loads(done.stdout)


def read_example_curve(path):
    """The first two columns (load N, deformation mm) of an example CSV."""
    lines = [line for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines()
             if line.strip() and not line.startswith("#")]
    values = numpy.array([[float(field) for field in line.split(",")] for line in lines[1:]])
    return values[:, 0], values[:, 1]


def generated_tensile_curve(modulus_gpa, yield_mpa, strength_mpa, area=50.0, gauge=50.0, rows=600):
    """A closed-form curve: linear to the yield stress, then a parabola that
    peaks at the strength at 15 % strain. Load N and extension mm."""
    yield_strain = yield_mpa / (modulus_gpa * 1000.0)
    strain = numpy.linspace(0.0, 0.15, rows)
    plastic = numpy.clip((strain - yield_strain) / (0.15 - yield_strain), 0.0, 1.0)
    stress = numpy.where(strain < yield_strain, strain * modulus_gpa * 1000.0,
                         yield_mpa + (strength_mpa - yield_mpa) * (2 * plastic - plastic ** 2))
    return stress * area, strain * gauge


def recorded_jobs(folder, settings):
    """Job files of recorded curves with their own specimens: two steel and
    aluminium sheets (rectangular, gauge 50 mm, no length after fracture)
    and three round 1045 bars (gauge 25.4 mm, with Lu), their loads in N,
    converted here by hand from the machines' layouts (tests/data/recorded/README.md)."""
    jobs = []
    for stem, a, b in (("bezborodow_St1594", 11.7, 2.9), ("bezborodow_Al5005", 11.9, 3.0)):
        lines = (REAL_CURVES / f"{stem}.csv").read_text(encoding="utf-8").splitlines()[14:]
        rows = [line.split(",") for line in lines if line.strip()]
        curve = "".join(f"{row[2]},{row[1]}\n" for row in rows)  # Load (N), Extension (mm)
        jobs.append((stem, curve, {"shape": "矩形", "a": a, "b": b, "gauge": 50}))
    for k in (1, 2, 3):
        lines = (REAL_CURVES / f"gibbons_1045N_{k}.csv").read_text(encoding="utf-8").splitlines()
        first = lines[1].split(",")
        rows = [line.split(",") for line in lines[1:] if line.strip()]
        curve = "".join(f"{float(row[2]) * 1000!r},{row[1]}\n" for row in rows)  # Load kN -> N
        jobs.append((f"gibbons_1045N_{k}", curve, {"shape": "圆形", "a": float(first[5]), "gauge": float(first[4]),
                                                    "l0": float(first[4]), "lu": float(first[6])}))
    paths = []
    for stem, curve, specimen in jobs:
        (folder / f"{stem}.csv").write_text("负荷,变形\n" + curve, encoding="utf-8")
        path = folder / f"{stem}.json"
        path.write_text(json.dumps({"method": "拉伸试验", "curve": f"{stem}.csv", "settings": settings,
                                    "specimen": specimen}, ensure_ascii=False), encoding="utf-8")
        paths.append(path)
    return paths
