"""The Python package tmet: the same answers as `tmet run`, results by
symbol, a thread-pool batch, and bad input raising clear exceptions."""

import concurrent.futures
import errno
import json
import math
import os
import subprocess

import numpy
import pytest

import tmet
from conftest import (EXAMPLES, REAL_CURVES, generated_tensile_curve, read_example_curve,
                      tmet_run_json)

EXAMPLE_JOBS = sorted(EXAMPLES.glob("*.json"))


@pytest.mark.parametrize("job", EXAMPLE_JOBS, ids=lambda path: path.stem)
def test_run_job_gives_the_object_of_tmet_run_json(job, settings_folder):
    assert tmet.run_job(job).to_dict() == tmet_run_json(job, settings_folder)


RECORDED_JOBS = sorted((EXAMPLES / "recorded").glob("*.json"))


@pytest.mark.parametrize("job", RECORDED_JOBS, ids=lambda path: path.stem)
def test_run_job_reads_machine_exports_as_tmet_run_does(job, settings_folder):
    # The recorded curves as their machines wrote them (units rows, kN, strain, ksi).
    result = tmet.run_job(job)
    assert result.to_dict() == tmet_run_json(job, settings_folder)
    assert result.metadata == result.to_dict()["metadata"] != []


@pytest.mark.parametrize("job", EXAMPLE_JOBS, ids=lambda path: path.stem)
def test_evaluate_on_arrays_answers_as_the_job_file(job, settings_folder):
    fields = json.loads(job.read_text(encoding="utf-8"))
    load, extension = read_example_curve(EXAMPLES / fields["curve"])
    deformation_name = fields["settings"]["deformation"]
    result = tmet.evaluate(load, extension, method=fields["method"], settings=fields["settings"],
                           specimen=fields.get("specimen"), marks=fields.get("marks"),
                           channels=("负荷", deformation_name), name=str(job))
    expected = tmet_run_json(job, settings_folder)
    assert result.to_dict() == expected


def test_steel_results_by_symbol():
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    result = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"])
    # Made with a lower yield of 262 MPa, a strength of 430 MPa, E 205 GPa;
    # a 10 mm round bar, 50 mm gauge, 62 mm after fracture.
    assert result.ok and result.status == 0 and result.status_meaning == "success: every wanted result was calculated"
    assert result["σb"].value == pytest.approx(430, abs=0.5)
    assert result["σb"].unit == "Mpa" and result["σb"].name == "σb(Mpa)"
    assert result["σsL"].value == pytest.approx(262, abs=0.5)
    assert result["E"].value == pytest.approx(205, abs=1) and result["E"].unit == "GPa"
    assert result["δ50"].value == 24 and result["δ50"].computed and result["δ50"].why == ""
    assert result.area == pytest.approx(25 * math.pi, rel=1e-6)
    line = result.elastic_line
    assert line.drawn and (line.x_channel, line.y_channel) == (1, 0)
    assert result.points[1][0] > 0 and result.points[2][0] > result.points[1][0]  # upper, then lower yield
    assert result.message == "" and result.messages == []


def test_the_standards_evaluation_beside_the_method():
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    result = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"])
    standard = result.standard
    assert standard.kind == "tension"
    assert standard.E == pytest.approx(205, abs=1)
    assert standard["ReL"].value == pytest.approx(262, abs=1) and standard["ReL"].unit == "MPa"
    assert standard["Rm"].value == pytest.approx(430, abs=0.5)
    assert standard["A"].value == pytest.approx(24, abs=0.01)
    assert standard.to_dict() == result.to_dict()["standard"]
    only = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"],
                         standard={"report": ["Rm"]})
    assert list(only.standard.quantities) == ["Rm"]


def test_results_by_key_whatever_the_gauge_length_and_none_when_not_calculated():
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    settings = {"outputs": ["Fb", "σb", "E", "δ5"], "elastic": "slope"}
    lengths = [(50, 62), (80, 99.2)]
    results = [tmet.evaluate(load, extension, settings=settings,
                             specimen={"shape": "圆形", "a": 10, "l0": l0, "lu": lu}) for l0, lu in lengths]
    # (lu - l0) / l0: 24 % both times, named δ50 and δ80, keyed δ.
    assert [(r["δ"].name, r["δ"].value) for r in results] == [("δ50(%)", 24.0), ("δ80(%)", 24.0)]
    assert list(results[0].results) == list(results[1].results) == ["Fb", "σb", "E", "δ"]
    # Without a gauge length the modulus is not calculated: None, with the reason.
    modulus = results[0]["E"]
    assert modulus.value is None and not modulus.computed and '"specimen.gauge" is missing' in modulus.why
    assert "E" not in results[0].values()
    with pytest.raises(KeyError) as missing:
        results[0]["Fp"]
    assert "'Fp': no such result; there are Fb, σb, E, δ" in str(missing.value)
    # A quantity the standard gives has no refusal code.
    assert results[0].standard["Rm"].code is None and results[0].standard["Rm"].value == pytest.approx(430, abs=0.5)


def test_the_further_quantities_and_the_true_curve():
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    result = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"],
                           standard={"final": {"du": 6.2}, "true_curve": True})
    standard = result.standard
    # du = 6.2 mm of a 10 mm bar.
    assert standard["Z"].value == pytest.approx(61.56, abs=1e-3) and standard["Z"].unit == "%"
    assert "n" in standard and standard["Wm"].unit == "J"
    assert standard.uncertainty["Rm"] > 0 and len(standard.assumed) == 4
    curve = standard.true_curve
    assert curve.shape[1] == 3 and curve[-1, 0] == standard.to_dict()["Fm_row"]
    # At the row of Fm: true stress Rm·(1 + e), true strain ln(1 + e), e the
    # engineering strain from the corrected origin there (Agt is read at the
    # middle of the flat maximum, which this curve's load readings make).
    output = standard.to_dict()
    e = (extension[output["Fm_row"]] - output["modulus"]["line"]["foot_mm"]) / fields["specimen"]["gauge"]
    Rm = standard["Rm"].value
    assert curve[-1, 2] == pytest.approx(Rm * (1 + e), rel=1e-5)
    assert curve[-1, 1] == pytest.approx(math.log1p(e), rel=1e-5)
    assert tmet.evaluate(load, extension, settings=fields["settings"],
                         specimen=fields["specimen"]).standard.true_curve is None


def test_a_refused_standard_quantity_says_why():
    # A curve without a drop of the force after its upper yield point.
    load, extension = generated_tensile_curve(200, 300, 450, area=5.0, rows=3000)
    result = tmet.evaluate(load, extension, specimen={"shape": "矩形", "a": 5, "b": 1, "gauge": 50},
                           settings={"outputs": ["Fb", "σb"], "elastic": "slope", "yield": "auto"})
    refused = result.standard["ReH"]
    assert refused.value is None and refused.code == "no_yield_point" and refused.why


def test_recorded_steel_sheet_strength_matches_its_recorded_stress():
    # bezborodow St1594: 14 header lines; Time, Extension (mm), Load (N), strain, stress (MPa);
    # rectangular 2.9 x 11.7 mm (33.93 mm²), gauge 50 mm.
    table = numpy.genfromtxt(REAL_CURVES / "bezborodow_St1594.csv", delimiter=",", skip_header=14)
    extension, load, stress = table[:, 1], table[:, 2], table[:, 4]
    result = tmet.evaluate(load, extension, method="tensile",
                           specimen={"shape": "矩形", "a": 11.7, "b": 2.9, "gauge": 50},
                           settings={"outputs": ["Fb", "σb"], "specified": [], "total": "不输出",
                                     "elastic": "slope", "yield": "auto"})
    assert result.status == 0
    assert result["Fb"].value == pytest.approx(load.max() / 1000, abs=0.0005)
    assert result["σb"].value == pytest.approx(stress.max(), abs=0.5)


def test_a_failed_calculation_tells_its_status_message_and_what_was_not_computed():
    # Fewer than 26 rows in the automatic yield mode: the yield point cannot be found (code 1).
    load, extension = generated_tensile_curve(200, 300, 450, rows=20)
    result = tmet.evaluate(load, extension, specimen={"shape": "圆形", "a": 8, "gauge": 50},
                           settings={"outputs": ["Fs", "σs", "Fb", "E"], "elastic": "slope", "yield": "auto"})
    assert result.status == 1 and not result.ok
    assert result.status_meaning == "yield point not found automatically"  # as tmet run and docs/status-codes.md
    assert result.message == "屈服点计算有误！请改为手动选取"
    assert result["Fb"].computed  # found before the yield stage stopped
    assert result["Fb"].value == pytest.approx(load.max() / 1000, abs=0.0005)
    assert not result["E"].computed
    assert result["E"].why.startswith("not calculated: the calculation stopped at the yield point with status 1")
    assert result.dialog == {"caption": result.dialog["caption"], "tab": 2}


def test_a_method_that_calculates_nothing_says_so():
    load, extension = generated_tensile_curve(200, 300, 450)
    result = tmet.evaluate(load, extension, method="bend3",
                           settings={"outputs": ["Fbb", "σbb"], "specified": ["0.1"], "elastic": "slope"})
    assert result.status == 0
    assert [r.computed for r in result.results.values()] == [False, False]
    assert result["Fbb"].why == "not calculated: the component calculates no results for this method, it only names them"


def _batch_answer(case):
    modulus, yield_mpa, strength = case
    load, extension = generated_tensile_curve(modulus, yield_mpa, strength, area=5.0, rows=3000)
    result = tmet.evaluate(load, extension, specimen={"shape": "矩形", "a": 5, "b": 1, "gauge": 50},
                           settings={"outputs": ["Fb", "σb", "E"], "specified": [], "total": "不输出",
                                     "elastic": [10, 40], "yield": "auto"})
    return result.status, result["σb"].value, result["E"].value


def test_thread_pool_batch_answers_as_one_thread():
    cases = [(180 + 5 * (k % 9), 250 + 7 * (k % 11), 420 + 3 * (k % 13)) for k in range(120)]
    one_by_one = [_batch_answer(case) for case in cases]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        pooled = list(pool.map(_batch_answer, cases))
    assert pooled == one_by_one
    for (modulus, _yield, strength), (status, sigma_b, modulus_found) in zip(cases, pooled):
        assert status == 0
        assert sigma_b == pytest.approx(strength, abs=0.1)
        assert modulus_found == pytest.approx(modulus, abs=0.2)


def test_evaluate_many_answers_as_evaluate_one_by_one():
    settings = {"outputs": ["Fb", "σb", "E"], "specified": [], "total": "不输出", "elastic": [10, 40],
                "yield": "auto"}
    specimen = {"shape": "矩形", "a": 5, "b": 1, "gauge": 50}
    cases = [(180 + 9 * k, 250 + 11 * k, 420 + 5 * k) for k in range(12)]
    curves = [generated_tensile_curve(*case, area=5.0, rows=3000) for case in cases]
    one_by_one = [tmet.evaluate(load, extension, specimen=specimen, settings=settings) for load, extension in curves]
    batch = tmet.evaluate_many(curves, specimen=specimen, settings=settings, threads=4)
    assert [r.values() for r in batch] == [r.values() for r in one_by_one]
    for result, (modulus, _yield, strength) in zip(batch, cases):
        assert result.status == 0 and result["E"].value == pytest.approx(modulus, abs=0.2)
        assert result["σb"].value == pytest.approx(strength, abs=0.1)
    assert batch[3].to_dict()["results"] == one_by_one[3].to_dict()["results"]


def test_evaluate_many_gives_a_curve_its_own_specimen_among_curves_that_share_the_batchs():
    load, extension = generated_tensile_curve(200, 300, 450, area=5.0, rows=3000)
    shared = {"shape": "矩形", "a": 5, "b": 1, "gauge": 50}  # 5 mm², the area the curve was made for
    own = {"shape": "矩形", "a": 10, "b": 1, "gauge": 50}    # 10 mm²: half the stress
    batch = tmet.evaluate_many([(load, extension), {"load": load, "extension": extension, "specimen": own},
                                (load, extension)], specimen=shared,
                               settings={"outputs": ["Fb", "σb"], "specified": [], "total": "不输出",
                                         "elastic": [10, 40], "yield": "auto"})
    assert [r.area for r in batch] == [5, 10, 5]
    assert batch[0]["σb"].value == pytest.approx(450, abs=0.1)
    assert batch[1]["σb"].value == pytest.approx(225, abs=0.1)
    assert batch[2].values() == batch[0].values()


def test_evaluate_many_raises_the_first_failure_with_its_curve():
    good = generated_tensile_curve(200, 300, 450)
    with pytest.raises(tmet.InputError) as raised:
        tmet.evaluate_many([good, {"load": [0, 1e39], "extension": [0, 1], "name": "second"}, good])
    assert raised.value.file == "second" and "beyond the 32-bit float range" in str(raised.value)


LOOP = {}
LOOP["points"] = LOOP

BAD_CALLS = [
    ("lengths", dict(load=[1, 2, 3], extension=[1, 2]), tmet.InputError, "load has 3 values but extension has 2"),
    ("two_dimensional", dict(load=[[1, 2]], extension=[[1, 2]]), tmet.InputError, "one-dimensional"),
    ("not_numbers", dict(load=["a", "b"], extension=[1, 2]), tmet.InputError, "load must be numbers"),
    ("beyond_float", dict(load=[0, 1e39], extension=[0, 1]), tmet.InputError,
     '"load" row 1 is beyond the 32-bit float range'),
    ("unknown_output", dict(settings={"outputs": ["Fbc"]}), tmet.InputError, '"Fbc" is not an output of 拉伸试验'),
    ("bad_elastic", dict(settings={"elastic": "steep"}), tmet.InputError, '"settings.elastic" must be'),
    ("unknown_specimen_field", dict(specimen={"diameter": 10}), tmet.InputError, 'unknown field "specimen.diameter"'),
    ("bad_mark", dict(marks={"points": [[1]]}), tmet.InputError, '"marks.points[0]" must be [row, channel]'),
    ("bad_search", dict(search="quick"), tmet.InputError, 'must be "fast" or "reference"'),
    ("bad_standard", dict(standard={"band": "wide"}), tmet.InputError, "standard.band"),
    ("not_a_number_sample", dict(load=[0, math.nan, 2], extension=[0, 1, 2]), tmet.ComponentError,
     "row 1 is not a finite number"),
    # As tmet refuses a curve file without rows.
    ("no_samples", dict(load=[], extension=[]), tmet.InputError, "no samples"),
    ("block_holding_itself", dict(marks=LOOP), tmet.InputError, "or a block that holds itself"),
    ("not_a_block_value", dict(specimen={"a": object()}), tmet.InputError, "object cannot be given in a job"),
]


@pytest.mark.parametrize("arguments, error_type, text", [case[1:] for case in BAD_CALLS],
                         ids=[case[0] for case in BAD_CALLS])
def test_bad_input_raises_a_clear_exception(arguments, error_type, text):
    call = {"load": [0.0, 100.0, 200.0], "extension": [0.0, 0.01, 0.02], **arguments}
    with pytest.raises(error_type) as raised:
        tmet.evaluate(**call)
    assert text in str(raised.value)
    assert raised.value.kind == ("overflow" if error_type is tmet.ComponentError else "input")


def test_a_mark_outside_the_curve_is_the_components_subscript_fault():
    load, extension = generated_tensile_curve(200, 300, 450)
    with pytest.raises(tmet.ComponentError) as raised:
        tmet.evaluate(load, extension, settings={"outputs": ["Fs"], "yield": "manual"},
                      marks={"points": [[100000, 0]]})
    assert raised.value.kind == "subscript out of range"
    assert raised.value.file == "evaluate"


@pytest.mark.parametrize("method", ["", "nope", "Tensile", "拉伸试验 "])
def test_a_method_the_component_does_not_list_is_refused(method):
    load, extension = generated_tensile_curve(200, 300, 450)
    with pytest.raises(tmet.InputError) as raised:
        tmet.evaluate(load, extension, method=method)
    assert "is not a method of the component" in str(raised.value)
    with pytest.raises(tmet.InputError) as raised:
        tmet.configure(method, {"outputs": ["Fb"]})
    assert "is not a method of the component" in str(raised.value)


def test_blocks_nested_too_deep_are_an_input_error():
    load, extension = generated_tensile_curve(200, 300, 450)
    deep = []
    for _ in range(100000):
        deep = [deep]
    holds_itself = {"outputs": []}
    holds_itself["outputs"].append(holds_itself)
    for settings in ({"outputs": deep}, holds_itself):
        with pytest.raises(tmet.InputError) as raised:  # read as a job file is: at most 100 deep
            tmet.evaluate(load, extension, settings=settings)
        assert raised.value.message == "arrays and objects nested more than 100 deep, or a block that holds itself"


def test_a_method_that_is_not_a_text_is_an_input_error():
    load, extension = generated_tensile_curve(200, 300, 450)
    with pytest.raises(tmet.InputError) as raised:
        tmet.evaluate(load, extension, method=None)
    assert raised.value.message == '"method" must be a text (a name of the component or an English alias), not NoneType'


def test_a_settings_file_that_cannot_be_saved_raises_its_own_error(settings_folder):
    settings = settings_folder / "tmet.ini"
    settings.write_bytes(b" " * 930)
    settings.chmod(0o444)
    load, extension = generated_tensile_curve(200, 300, 450)
    with pytest.raises(tmet.SettingsFileError) as raised:
        tmet.evaluate(load, extension, settings={"outputs": ["Fb"], "elastic": "slope"})
    assert isinstance(raised.value, OSError) and raised.value.kind == "file error"
    assert raised.value.file == str(settings)
    assert f"cannot write {settings}: {os.strerror(errno.EACCES)}" in raised.value.message
    assert "tmet.set_folder" in raised.value.message
    assert settings.read_bytes() == b" " * 930


@pytest.mark.parametrize("content, text", [
    (None, "cannot read the job file"),
    ('{"method": "拉伸试验",', "bad JSON at line 1"),
    ('{"method": "拉伸试验", "curve": "missing.csv"}', "missing.csv"),
], ids=["missing", "bad_json", "missing_curve"])
def test_run_job_errors_name_the_file(tmp_path, content, text):
    job = tmp_path / "job.json"
    if content is not None:
        job.write_text(content, encoding="utf-8")
    with pytest.raises(tmet.InputError) as raised:
        tmet.run_job(job)
    assert text in str(raised.value) and raised.value.kind == "input"


def test_configure_then_evaluate_without_settings():
    load, extension = generated_tensile_curve(200, 300, 450)
    tmet.configure("tensile", {"outputs": ["Fb", "σb"], "specified": [], "total": "不输出",
                               "elastic": "slope", "yield": "auto"})
    result = tmet.evaluate(load, extension, specimen={"shape": "矩形", "a": 10, "b": 5, "gauge": 50})
    assert list(result.results) == ["Fb", "σb"]
    assert result["σb"].value == pytest.approx(450, abs=0.1)


def test_the_version_is_the_programs():
    answer = subprocess.run([os.environ["TMET_PROGRAM"], "--version"], capture_output=True, text=True, check=True)
    assert answer.stdout == f"tmet {tmet.__version__}\n"
    assert all(part.isdigit() for part in tmet.__version__.split("."))


def test_methods_and_status_meanings():
    assert tmet.methods() == ["拉伸试验", "压缩试验", "三点弯曲试验", "四点弯曲试验", "剪切试验", "低周疲劳试验"]
    assert tmet.status_meaning(0) == "success: every wanted result was calculated"
    assert tmet.status_meaning(12) == "the lower yield point mark is not on the load channel"


def test_plot_draws_the_curve_and_the_elastic_line():
    import matplotlib  # python3-matplotlib, installed by scripts/install-deps for this test
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    result = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"])
    figure, ax = plt.subplots()
    result.plot(ax, language="en")
    labels = [line.get_label() for line in ax.get_lines()]
    assert "test curve" in labels and "elastic line (method)" in labels
    plt.close(figure)
