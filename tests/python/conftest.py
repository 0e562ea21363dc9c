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
