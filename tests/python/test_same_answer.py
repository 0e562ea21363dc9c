"""The same tests through the three hosts of the job session: the tmet
program (a job file), the C interface (through ctypes) and the Python
package. Good, partial and bad specimens of every method: each host gives
the same output object (all but the job's name and the settings file, which
is each host's own), or the same error."""

import ctypes
import json
import os
import subprocess

import pytest

import tmet
from conftest import EXAMPLES, TMET_PROGRAM, read_example_curve

CHANNELS = {"load": "负荷", "deformation": "变形"}
TENSILE = {**CHANNELS, "outputs": ["Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "δg", "E", "δ5"], "elastic": "slope",
           "yield": "auto"}
STRENGTH = {**CHANNELS, "outputs": ["Fb", "σb", "E"], "elastic": "slope"}
COMPRESSION = {**CHANNELS, "outputs": ["Fpc", "σpc", "Fbc", "σbc", "Ec"], "specified": ["0.2"], "elastic": "slope"}
BEND = {**CHANNELS, "outputs": ["Fpb", "σpb", "Fbb", "σbb", "Eb"], "specified": ["0.1"], "elastic": "slope"}
ROUND = {"shape": "圆形", "a": 10, "gauge": 50, "l0": 50, "lu": 62}

# name, method, curve (of examples/), settings (None: the method's stored
# ones), specimen, marks
CASES = [
    # good specimens
    ("tensile_round", "拉伸试验", "steel_yield.csv", TENSILE, ROUND, None),
    ("tensile_rectangle", "拉伸试验", "alloy_continuous.csv", TENSILE,
     {"shape": "矩形", "a": 12.5, "b": 3, "gauge": 50, "l0": 50, "lu": 57}, None),
    ("tensile_tube", "拉伸试验", "steel_yield.csv", TENSILE,
     {"shape": "管形", "a": 20, "b": 2, "gauge": 50, "l0": 50, "lu": 60}, None),
    ("tensile_english_shape", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "shape": "round"}, None),
    ("tensile_area_form", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "shape": "area", "a": 78.5}, None),
    ("tensile_stored_settings", "拉伸试验", "steel_yield.csv", None, ROUND, None),
    ("compression_round", "压缩试验", "compression.csv", COMPRESSION, {"shape": "圆形", "a": 10, "gauge": 20}, None),
    ("bend3", "三点弯曲试验", "bend.csv", BEND, {"shape": "矩形", "a": 10, "b": 10, "gauge": 100}, None),
    ("bend4", "四点弯曲试验", "bend.csv", BEND, {"shape": "矩形", "a": 10, "b": 10, "gauge": 100}, None),
    ("shear", "剪切试验", "steel_yield.csv", None, {"shape": "圆形", "a": 10}, None),
    ("fatigue_cycles", "低周疲劳试验", "steel_yield.csv", None, {"shape": "圆形", "a": 10, "l0": 100, "lu": 200},
     None),
    # partial specimens: the results that need a missing or wrong size are
    # not calculated, with the reason; the job runs
    ("tensile_shape_of_another_name", "拉伸试验", "steel_yield.csv", STRENGTH,
     {"shape": "板材", "a": 78.5, "gauge": 50}, None),
    ("tensile_size_without_shape", "拉伸试验", "steel_yield.csv", STRENGTH, {"a": 78.5, "gauge": 50}, None),
    ("tensile_no_gauge", "拉伸试验", "steel_yield.csv", STRENGTH, {"shape": "圆形", "a": 10, "l0": 50, "lu": 62},
     None),
    ("tensile_lu_without_l0", "拉伸试验", "steel_yield.csv", TENSILE, {"shape": "圆形", "a": 10, "gauge": 50, "lu": 62},
     None),
    ("tensile_l0_without_lu", "拉伸试验", "steel_yield.csv", TENSILE, {"shape": "圆形", "a": 10, "gauge": 50, "l0": 50},
     None),
    ("tensile_no_fracture_lengths", "拉伸试验", "steel_yield.csv", TENSILE, {"shape": "圆形", "a": 10, "gauge": 50},
     None),
    ("tensile_negative_diameter", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "a": -10}, None),
    ("tensile_tube_wall_too_thick", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "shape": "管形", "a": 20, "b": 10},
     None),
    ("tensile_unused_gauge_out_of_range", "拉伸试验", "steel_yield.csv", {**CHANNELS, "outputs": ["Fb", "σb"]},
     {"shape": "圆形", "a": 10, "gauge": 1e300}, None),
    ("tensile_unused_gauge_text", "拉伸试验", "steel_yield.csv", {**CHANNELS, "outputs": ["Fb", "σb"]},
     {"shape": "圆形", "a": 10, "gauge": "fifty"}, None),
    ("tensile_no_specimen_force_only", "拉伸试验", "steel_yield.csv", {**CHANNELS, "outputs": ["Fb"]}, None, None),
    ("compression_no_gauge", "压缩试验", "compression.csv", COMPRESSION, {"shape": "圆形", "a": 10}, None),
    ("compression_shape_of_another_name", "压缩试验", "compression.csv", COMPRESSION,
     {"shape": "块", "a": 78.5, "gauge": 20}, None),
    ("bend3_no_specimen", "三点弯曲试验", "bend.csv", BEND, None, None),
    ("shear_gauge_zero", "剪切试验", "steel_yield.csv", None, {"shape": "圆形", "a": 10, "gauge": 0}, None),
    ("shear_size_text", "剪切试验", "steel_yield.csv", None, {"shape": "圆形", "a": 10, "b": "x"}, None),
    # sizes given as 0: the method's value stays, with a warning
    ("tensile_l0_zero", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "l0": 0}, None),
    ("tensile_lu_zero", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "lu": 0}, None),
    ("tensile_gauge_zero_modulus", "拉伸试验", "steel_yield.csv", STRENGTH, {**ROUND, "gauge": 0}, None),
    # a size that a wanted result divides by is not given: that result is
    # not calculated, with the reason; the job runs
    ("tensile_stress_without_size", "拉伸试验", "steel_yield.csv", STRENGTH, {"gauge": 50}, None),
    ("tensile_diameter_text", "拉伸试验", "steel_yield.csv", STRENGTH, {**ROUND, "a": "ten"}, None),
    ("tensile_extension_without_gauge", "拉伸试验", "steel_yield.csv", TENSILE, {"shape": "圆形", "a": 10}, None),
    ("tensile_total_without_gauge", "拉伸试验", "steel_yield.csv",
     {**CHANNELS, "outputs": ["Ft", "σt", "Fb", "σb", "δgt"], "total": "0.5", "elastic": "slope"},
     {"shape": "圆形", "a": 10}, None),
    ("tensile_neither_size", "拉伸试验", "steel_yield.csv", TENSILE, {"l0": 50, "lu": 62}, None),
    ("tensile_rectangle_without_width", "拉伸试验", "alloy_continuous.csv", STRENGTH,
     {"shape": "矩形", "a": 3, "gauge": 50}, None),
    ("tensile_tube_without_wall", "拉伸试验", "steel_yield.csv", TENSILE,
     {"shape": "管形", "a": 20, "gauge": 50, "l0": 50, "lu": 60}, None),
    ("compression_without_size", "压缩试验", "compression.csv", COMPRESSION, {"gauge": 20}, None),
    # bad specimens and jobs: the same error from each host
    ("tensile_stress_with_diameter_zero", "拉伸试验", "steel_yield.csv", STRENGTH, {**ROUND, "a": 0}, None),
    ("tensile_extension_with_gauge_zero", "拉伸试验", "steel_yield.csv", TENSILE, {**ROUND, "gauge": 0}, None),
    ("tensile_stored_settings_no_specimen", "拉伸试验", "steel_yield.csv", None, None, None),
    ("fatigue_cycles_text", "低周疲劳试验", "steel_yield.csv", None, {"l0": "many"}, None),
    ("tensile_unknown_output", "拉伸试验", "steel_yield.csv", {**CHANNELS, "outputs": ["Fbc"]}, ROUND, None),
    ("tensile_mark_past_the_end", "拉伸试验", "steel_yield.csv", {**TENSILE, "yield": "manual"}, ROUND,
     {"points": [[1000000, 0]]}),
]

# What tmet answers, besides every host answering the same: an error (its
# words), or results not calculated with their reasons (key: words of why),
# information and warnings (words of each line).
EXPECTED = {
    "tensile_area_form": {"information": ['"specimen.shape" "area": a is the cross-section area']},
    "tensile_shape_of_another_name": {"information": ['"板材" is none of 圆形']},
    "tensile_size_without_shape": {"information": ['"specimen.shape" is not given']},
    "tensile_no_gauge": {"why": {"E": '"specimen.gauge" is missing'}},
    "tensile_lu_without_l0": {"status": 0, "why": {"δ": '"specimen.l0" is missing'}},
    "tensile_l0_without_lu": {"why": {"δ": '"specimen.lu" is missing'}},
    "tensile_no_fracture_lengths": {"why": {"δ": "the specimen gives no l0 and lu"}},
    "tensile_negative_diameter": {"why": {"σb": '"specimen.a" must be a positive number (mm), not -10'}},
    "tensile_tube_wall_too_thick": {"why": {"σb": '"specimen.b" must be less than half of a'}},
    "compression_no_gauge": {"why": {"Ec": '"specimen.gauge" is missing'}},
    "compression_shape_of_another_name": {"information": ['"块" is none of 圆形']},
    "shear_gauge_zero": {"status": 0},
    "shear_size_text": {"status": 0},
    "fatigue_cycles_text": {"status": 0},
    "tensile_l0_zero": {"warnings": ['"specimen.l0" = 0']},
    "tensile_lu_zero": {"warnings": ['"specimen.lu" = 0']},
    "tensile_gauge_zero_modulus": {"warnings": ['"specimen.gauge" = 0']},
    "tensile_stress_without_size": {"status": 0, "area": 0, "why": {"σb": '"specimen.a" is missing: σb divides',
                                                                   "E": '"specimen.a" is missing'}},
    "tensile_diameter_text": {"area": 0, "why": {"σb": '"specimen.a" must be a positive number (mm), not a text'}},
    "tensile_extension_without_gauge": {"why": {"δg": '"specimen.gauge" is missing: δg is a percentage of the gauge',
                                                "E": '"specimen.gauge" is missing'}},
    "tensile_total_without_gauge": {"why": {key: '"specimen.gauge" is missing' for key in ("Ft0.5", "σt0.5", "δgt")}},
    "tensile_neither_size": {"area": 0, "why": {"σb": '"specimen.a" is missing', "δg": '"specimen.gauge" is missing'}},
    "tensile_rectangle_without_width": {"area": 0, "why": {"σb": '"specimen.b" is needed for a rectangle'}},
    "tensile_tube_without_wall": {"area": 0, "why": {"σb": '"specimen.b" is needed for a tube'}},
    "compression_without_size": {"area": 0, "why": {"σbc": '"specimen.a" is missing', "Ec": '"specimen.a" is missing'}},
    "tensile_stress_with_diameter_zero": {"error": '"specimen.a" is 0: σb divides by the cross-section'},
    "tensile_extension_with_gauge_zero": {"error": '"specimen.gauge" is 0: δg is a percentage of the gauge length'},
    "tensile_unknown_output": {"error": '"Fbc" is not an output of 拉伸试验'},
}


def expect(answer, expected):
    if "error" in expected:
        assert expected["error"] in answer.get("error", ""), answer
        return
    assert "error" not in answer, answer
    for field in ("status", "area"):
        if field in expected:
            assert answer[field] == expected[field], (field, answer[field])
    whys = {r["key"]: r.get("why", "") for r in answer["results"]}
    for key, words in expected.get("why", {}).items():
        assert words in whys[key], (key, whys[key])
    for field in ("information", "warnings"):
        lines = answer.get(field, [])
        assert len(lines) == len(expected.get(field, [])), (field, lines)
        for line, words in zip(lines, expected.get(field, [])):
            assert words in line, (field, line)


SPECIMEN_FIELDS = ["shape", "a", "b", "gauge", "val4", "l0", "lu", "spare1", "spare2"]


class Value(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("number", ctypes.c_double), ("text", ctypes.c_char_p)]


class Marks(ctypes.Structure):
    _fields_ = [("point_rows", ctypes.c_int32 * 5), ("point_channels", ctypes.c_uint8 * 5),
                ("segment_first_row", ctypes.c_int32), ("segment_last_row", ctypes.c_int32),
                ("segment_channel", ctypes.c_uint8)]


def comparable(answer):
    """The answer without what each host names its own way."""
    if "error" in answer:
        return {"error": answer["error"]}
    return {key: value for key, value in answer.items() if key not in ("job", "settings_file")}


def error_of(line, file):
    """An error line without the program's name and the file it names."""
    for lead in ("tmet: ", file + ": "):
        line = line[len(lead):] if line.startswith(lead) else line
    return line


def by_tmet(folder, method, curve, settings, specimen, marks):
    job = {"method": method, "curve": str(curve)}
    for key, block in (("settings", settings), ("specimen", specimen), ("marks", marks)):
        if block is not None:
            job[key] = block
    (folder / "job.json").write_text(json.dumps(job, ensure_ascii=False), encoding="utf-8")
    done = subprocess.run([TMET_PROGRAM, "run", "job.json", "--json"], capture_output=True, text=True, cwd=folder,
                          env={**os.environ, "TMET_FOLDER": str(folder)})
    if done.returncode != 0:
        return {"error": error_of(done.stderr.strip(), "job.json")}
    return json.loads(done.stdout)


def by_c(folder, method, load, extension, settings, specimen, marks):
    c = ctypes.CDLL(os.environ["TMET_C_LIBRARY"])
    c.tmet_last_error.restype = ctypes.c_char_p
    values = (Value * 9)()
    for k, name in enumerate(SPECIMEN_FIELDS):
        value = (specimen or {}).get(name)
        if isinstance(value, str):
            values[k] = Value(2, 0.0, value.encode())
        elif value is not None:
            values[k] = Value(1, float(value), None)
    given = None
    if marks is not None:
        given = Marks()
        for k, (row, channel) in enumerate(marks.get("points", [])):
            given.point_rows[k], given.point_channels[k] = row, channel
    component = ctypes.c_void_p()
    assert c.tmet_set_folder(str(folder).encode()) == 0
    assert c.tmet_create(None, ctypes.byref(component)) == 0
    try:
        def call(code, file):
            if code != 0:
                raise RuntimeError(error_of(c.tmet_last_error().decode(), file))
        call(c.tmet_select_method(component, method.encode()), "evaluate")
        if settings is not None:
            call(c.tmet_apply_settings(component, json.dumps(settings).encode()), "settings")
        rows = len(load)
        doubles = ctypes.c_double * rows
        call(c.tmet_evaluate(component, doubles(*load), doubles(*extension), ctypes.c_size_t(rows),
                             ctypes.byref(given) if given is not None else None, values), "evaluate")
        text = ctypes.c_char_p()
        call(c.tmet_outcome_json(component, ctypes.byref(text)), "evaluate")
        return json.loads(text.value.decode())
    except RuntimeError as error:
        return {"error": str(error)}
    finally:
        c.tmet_destroy(component)
        c.tmet_set_folder(None)


def by_python(folder, method, load, extension, settings, specimen, marks):
    tmet.set_folder(folder)
    try:
        result = tmet.evaluate(load, extension, method=method, specimen=specimen, settings=settings, marks=marks)
    except tmet.Error as error:
        return {"error": error.message}
    answer = result.to_dict()
    # The package's own view of the results agrees with its output object.
    for item in answer["results"]:
        value = result[item["key"]]
        assert (value.name, value.value, value.why) == (item["name"], item["value"], item.get("why", ""))
    return answer


@pytest.mark.parametrize("name, method, curve, settings, specimen, marks", CASES, ids=[case[0] for case in CASES])
def test_every_host_gives_the_same_answer(tmp_path, name, method, curve, settings, specimen, marks):
    folders = {host: tmp_path / host for host in ("tmet", "c", "python")}
    for folder in folders.values():
        folder.mkdir()
    # The curve as the three hosts take it: load and deformation.
    load, extension = read_example_curve(EXAMPLES / curve)
    curve_file = folders["tmet"] / "curve.csv"
    curve_file.write_text("负荷,变形\n" + "".join(f"{f!r},{x!r}\n" for f, x in zip(load, extension)), encoding="utf-8")
    answers = {
        "tmet": by_tmet(folders["tmet"], method, curve_file, settings, specimen, marks),
        "c": by_c(folders["c"], method, load, extension, settings, specimen, marks),
        "python": by_python(folders["python"], method, load, extension, settings, specimen, marks),
    }
    assert comparable(answers["c"]) == comparable(answers["tmet"])
    assert comparable(answers["python"]) == comparable(answers["tmet"])
    expect(answers["tmet"], EXPECTED.get(name, {}))
