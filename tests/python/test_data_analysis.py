"""The package as people who analyse test data use it: results as DataFrames
with the same columns whatever the specimen and the values of `tmet run
--json`, results pickled through process pools, curves read by the job
library's reader, a notebook's display and a matplotlib figure at the
curve's scale."""

import ast
import html
import concurrent.futures
import json
import math
import pickle
import subprocess
import warnings

import numpy
import pandas
import pytest

import tmet
from conftest import (EXAMPLES, REAL_CURVES, TMET_PROGRAM, generated_tensile_curve, read_example_curve,
                      recorded_jobs, tmet_run_json)

EXAMPLE_JOBS = sorted(EXAMPLES.glob("*.json"))
SETTINGS = {"load": "负荷", "deformation": "变形", "outputs": ["Fb", "σb", "δg", "E", "δ5"], "specified": [],
            "total": "不输出", "elastic": [10, 40], "yield": "auto"}


def test_the_frame_of_recorded_curves_has_the_same_columns_whatever_the_specimens(tmp_path):
    paths = recorded_jobs(tmp_path, SETTINGS)
    sheets, bars = tmet.run_jobs(paths[:2], frame=True), tmet.run_jobs(paths[2:], frame=True)
    assert list(sheets.columns) == list(bars.columns)
    # On these curves the method's linearity test refuses the elastic range (status 5): the
    # later results are not calculated, each with its reason.
    assert list(bars["status"]) == [5, 5, 5] and bars["δ"].isna().all() and all(bars["δ why"])
    assert bars["σb"].notna().all() and bars["standard.Rm"].notna().all()
    assert sheets.attrs["units"]["σb"] == "Mpa" and sheets.attrs["units"]["standard.Rm"] == "MPa"
    assert list(bars["specimen.gauge"]) == [25.4] * 3 and list(sheets["specimen.shape"]) == ["矩形"] * 2


def test_the_elongation_after_fracture_has_one_column_whatever_the_gauge(tmp_path):
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    fields["curve"] = str(EXAMPLES / fields["curve"])
    short = tmp_path / "short.json"  # gauge 25 mm, 31 mm after fracture: δ25 where the example has δ50
    short.write_text(json.dumps({**fields, "specimen": {**fields["specimen"], "gauge": 25, "l0": 25, "lu": 31}},
                                ensure_ascii=False), encoding="utf-8")
    results = [tmet.run_job(EXAMPLES / "steel_yield.json"), tmet.run_job(short)]
    assert [r["δ"].symbol for r in results] == ["δ50", "δ25"]
    frame = tmet.results_frame(results)
    assert list(frame["δ"]) == [24, 24] and "δ50" not in frame.columns and "δ25" not in frame.columns
    assert list(frame["specimen.gauge"]) == [50, 25]


def assert_row_is(row, path, expected):
    """A row of the frame holds what `tmet run --json` printed for its job."""
    assert (row["job"], row["method"], row["status"], row["area"]) == \
        (str(path), expected["method"], expected["status"], expected["area"])
    for result in expected["results"]:
        key = result["name"].split("(")[0]
        key = "δ" if key[1:2].isdigit() else key
        assert (None if math.isnan(row[key]) else row[key]) == result["value"], key
    further = expected["standard"]["further"]
    quantities = expected["standard"]["results"] + [{"symbol": "E", **expected["standard"]["modulus"]}] + \
        [further["n"], further["Z"]] + further["energy"]
    for quantity in quantities:
        value = row[f"standard.{quantity['symbol']}"]
        assert (None if math.isnan(value) else value) == quantity.get("value", quantity.get("E")), \
            quantity["symbol"]
    assert row["warnings"] == " | ".join(expected.get("warnings", []) + expected["standard"]["warnings"])
    for uncertainty in further["uncertainty"]["quantities"]:
        assert row[f"standard.{uncertainty['symbol']} U"] == uncertainty["U"], uncertainty["symbol"]


def test_the_frame_holds_the_values_of_tmet_run_json(tmp_path):
    paths = recorded_jobs(tmp_path, SETTINGS)
    frame = tmet.run_jobs(paths, frame=True)
    for (_, row), path in zip(frame.iterrows(), paths):
        assert_row_is(row, path, tmet_run_json(path, tmp_path))


def test_the_frame_of_the_recorded_exports_as_their_machines_wrote_them(settings_folder):
    # Sheets, round bars and plates, each job reading its export's own channels and units.
    jobs = sorted((EXAMPLES / "recorded").glob("*.json"))
    frame = tmet.run_jobs(jobs, frame=True)
    assert all(list(tmet.run_jobs([job], frame=True).columns) == list(frame.columns) for job in jobs)
    for (_, row), job in zip(frame.iterrows(), jobs):
        expected = tmet_run_json(job, settings_folder)
        assert_row_is(row, job, expected)
        assert row["metadata"] == " | ".join(tmet.run_job(job).metadata)
    assert frame["metadata"].str.contains("Width,11.7,mm").sum() == 1  # St1594's metadata lines


def test_a_job_that_cannot_be_run_is_a_row_with_its_reason(tmp_path):
    broken = tmp_path / "broken.json"
    broken.write_text('{"method": "拉伸试验",', encoding="utf-8")
    frame = tmet.run_jobs([EXAMPLES / "steel_yield.json", broken], frame=True)
    assert list(frame["ok"]) == [True, False]
    assert frame.loc[1, "error_kind"] == "input" and "bad JSON at line 1" in frame.loc[1, "error"]
    assert frame.loc[1, "job"] == str(broken) and pandas.isna(frame.loc[1, "status"])
    assert frame.loc[0, "error"] == "" and frame.loc[0, "Fb"] == 33.772


def test_the_csv_has_a_units_row_and_reads_back_to_the_frame(tmp_path):
    frame = tmet.run_jobs(EXAMPLES, frame=True)
    out = tmet.write_csv(frame, tmp_path / "results.csv")
    names, units = out.read_text(encoding="utf-8").splitlines()[:2]
    assert units.split(",")[names.split(",").index("Fb")] == "kN"
    back = pandas.read_csv(out, skiprows=[1], keep_default_na=False, na_values=[""])
    assert list(back.columns) == list(frame.columns) and len(back) == len(EXAMPLE_JOBS)
    assert back["σb"].equals(frame["σb"])


def test_evaluate_many_gives_the_frame_of_its_results():
    settings = {"outputs": ["Fb", "σb", "E"], "specified": [], "total": "不输出", "elastic": [10, 40], "yield": "auto"}
    curves = [{"load": load, "extension": extension, "name": f"c{k}", "labels": {"heat": f"H{k}"}}
              for k, (load, extension) in enumerate(generated_tensile_curve(200 + k, 300, 450 + k, area=5.0,
                                                                             rows=2000) for k in range(3))]
    specimen = {"shape": "矩形", "a": 5, "b": 1, "gauge": 50}
    frame = tmet.evaluate_many(curves, specimen=specimen, settings=settings, frame=True)
    assert list(frame["job"]) == ["c0", "c1", "c2"] and list(frame["label.heat"]) == ["H0", "H1", "H2"]
    assert list(frame["σb"]) == pytest.approx([450, 451, 452], abs=0.1)
    assert list(frame["specimen.a"]) == [5, 5, 5]
    single = tmet.evaluate(curves[1]["load"], curves[1]["extension"], specimen=specimen, name="c1",
                           labels={"heat": "H1"}).frame()
    pandas.testing.assert_frame_equal(single, frame.iloc[[1]].reset_index(drop=True), check_dtype=False)


def _every_result_type():
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    evaluated = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"])
    failed = tmet.evaluate(*generated_tensile_curve(200, 300, 450, rows=20), specimen={"shape": "圆形", "a": 8, "gauge": 50},
                           settings={"outputs": ["Fs", "E"], "elastic": "slope", "yield": "auto"})
    return [evaluated, failed, tmet.run_job(EXAMPLES / "compression.json"), evaluated["σb"], evaluated.standard,
            evaluated.standard["Rm"], evaluated.elastic_line, tmet.Failure("job.json", "input", "bad JSON"),
            tmet.read_curve(EXAMPLES / "steel_yield.csv")]


def test_every_result_type_pickles_as_plain_data_equal_to_itself():
    for item in _every_result_type():
        copy = pickle.loads(pickle.dumps(item))
        assert copy == item, type(item).__name__
        assert b"_tmet" not in pickle.dumps(item), type(item).__name__
    result = _every_result_type()[0]
    copy = pickle.loads(pickle.dumps(result))
    assert copy.to_dict() == result.to_dict() and copy.values() == result.values() and repr(copy) == repr(result)


def test_errors_cross_a_pickle_with_their_fields():
    with pytest.raises(tmet.InputError) as raised:
        tmet.evaluate([0, 1e39], [0, 1], name="far")
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), copy.message, copy.file, copy.kind, str(copy)) == \
        (tmet.InputError, raised.value.message, "far", "input", str(raised.value))


def test_a_process_pool_over_the_examples_gives_the_frame_of_a_loop():
    loop = [tmet.run_job(job) for job in EXAMPLE_JOBS]
    with concurrent.futures.ProcessPoolExecutor(max_workers=2) as pool:
        pooled = list(pool.map(tmet.run_job, EXAMPLE_JOBS))
    assert pooled == loop
    pandas.testing.assert_frame_equal(tmet.results_frame(pooled), tmet.results_frame(loop))


def test_read_curve_reads_a_job_curve_and_evaluate_takes_it_or_a_frame():
    curve = tmet.read_curve(EXAMPLES / "steel_yield.csv")
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    assert curve.names[:2] == ["负荷", "变形"] and (curve.load, curve.extension) == ("负荷", "变形")
    # The reader keeps the component's 32-bit floats.
    assert numpy.array_equal(curve["负荷"], load.astype(numpy.float32).astype(float))
    fields = json.loads((EXAMPLES / "steel_yield.json").read_text(encoding="utf-8"))
    arguments = {"settings": fields["settings"], "specimen": fields["specimen"]}
    from_arrays = tmet.evaluate(load, extension, **arguments)
    assert tmet.evaluate(curve, **arguments).to_dict() == from_arrays.to_dict()
    frame = curve.frame().rename(columns={"负荷": "Load (N)", "变形": "Extension (mm)"})
    assert tmet.evaluate(frame, columns=("Load (N)", "Extension (mm)"), **arguments).to_dict() == \
        from_arrays.to_dict()
    with pytest.raises(tmet.InputError, match='no column "Force"; the frame has Load'):
        tmet.evaluate(frame, columns=("Force", "Extension (mm)"))


def test_read_curve_errors_name_the_file_and_the_line(tmp_path):
    bad = tmp_path / "bad.csv"
    bad.write_text("负荷,变形\n1,2\n3,x\n", encoding="utf-8")
    with pytest.raises(tmet.InputError) as raised:
        tmet.read_curve(bad)
    assert str(bad) in str(raised.value) and "line 3" in str(raised.value)
    with pytest.raises(tmet.InputError, match='the load channel "Force" is neither a channel of the curve'):
        tmet.read_curve(EXAMPLES / "steel_yield.csv", load="Force")


def test_read_curve_reads_a_machines_export_as_it_wrote_it():
    # St1594: 11 lines of metadata, a blank line, the names, a units row (s, mm, N, mm/mm, MPa).
    sheet = tmet.read_curve(REAL_CURVES / "bezborodow_St1594.csv", load="Load", extension="Extension")
    table = numpy.genfromtxt(REAL_CURVES / "bezborodow_St1594.csv", delimiter=",", skip_header=14)
    assert sheet.names == ["Time", "Extension", "Load", "Tensile strain (Strain 1)", "Tensile stress"]
    assert numpy.array_equal(sheet["Load"], table[:, 2].astype(numpy.float32).astype(float))
    assert (sheet.units["Load"], sheet.units["Extension"], sheet.units["Time"]) == ("N", "mm", "")
    assert "Specimen properties : Width,11.7,mm" in sheet.metadata
    # The 1045 bar: its load in kN, made newtons; its sizes beside the first sample are metadata.
    bar = tmet.read_curve(REAL_CURVES / "gibbons_1045N_1.csv", load="Load (kN)", extension="Extension (mm)")
    rows = numpy.genfromtxt(REAL_CURVES / "gibbons_1045N_1.csv", delimiter=",", skip_header=1, usecols=(1, 2))
    assert numpy.array_equal(bar.arrays()[0], (rows[:, 1] * 1000).astype(numpy.float32).astype(float))
    assert bar.metadata == ["Original Length (mm): 25.4", "Original Diameter (mm): 7.13", "Final Length (mm): 32.3",
                            "Final Diameter (mm): 4.51"]
    result = tmet.evaluate(bar, specimen={"shape": "圆形", "a": 7.13, "gauge": 25.4}, settings=SETTINGS)
    assert result.metadata == bar.metadata and result.frame()["metadata"][0] == " | ".join(bar.metadata)
    assert pickle.loads(pickle.dumps(result)).metadata == bar.metadata


def test_the_namespace_is_the_packages_own():
    assert not hasattr(tmet, "json") and not hasattr(tmet, "os")
    assert all(hasattr(tmet, name) for name in tmet.__all__)
    namespace = {}
    exec("from tmet import *", namespace)
    assert sorted(set(namespace) - {"__builtins__"}) == sorted(tmet.__all__)
    # The type stubs name everything the package exports.
    stub = ast.parse((REPOSITORY_PYTHON / "__init__.pyi").read_text(encoding="utf-8"))
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))} | \
        {alias.asname or alias.name for node in stub.body if isinstance(node, ast.ImportFrom) for alias in node.names}
    assert set(tmet.__all__) <= stubbed, set(tmet.__all__) - stubbed


def test_the_notebook_display_highlights_warnings_and_what_was_not_calculated():
    table = numpy.genfromtxt(REAL_CURVES / "bezborodow_St1594.csv", delimiter=",", skip_header=14)
    # In the slope mode the method's E on this sheet is far from the standard's: warnings.
    result = tmet.evaluate(table[:, 2], table[:, 1], specimen={"shape": "矩形", "a": 11.7, "b": 2.9, "gauge": 50},
                           settings={"outputs": ["Fb", "σb", "E", "δ5"], "specified": [], "total": "不输出",
                                     "elastic": "slope", "yield": "auto"})
    page = result._repr_html_()
    warnings = result.warnings + result.standard.warnings
    assert warnings and all(f"class='tmet-warn'>⚠ {html.escape(w)}" in page for w in warnings)
    elongation = result["δ"].symbol  # no l0 and lu: not calculated
    assert f"<tr class='tmet-none'><td>{elongation}</td><td>—</td><td>%</td>" \
        "<td>not calculated: the specimen gives no l0 and lu</td></tr>" in page
    assert "<td>σb</td><td>497</td><td>Mpa</td>" in page
    rm = next(q for q in result.to_dict()["standard"]["results"] if q["symbol"] == "Rm")
    assert f"<td>Rm</td><td>{rm['value']:.15g}</td><td>" in page


def test_the_svg_is_the_figure_of_tmet_run_plot(tmp_path, settings_folder):
    job = EXAMPLES / "steel_yield.json"
    subprocess.run([TMET_PROGRAM, "run", str(job), "--plot", str(tmp_path / "plot.svg")], check=True,
                   capture_output=True, env={"TMET_FOLDER": str(settings_folder), "PATH": ""})
    assert tmet.run_job(job)._repr_svg_() == (tmp_path / "plot.svg").read_text(encoding="utf-8")
    # A curve evaluated from arrays is drawn from the same numbers.
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    fields = json.loads(job.read_text(encoding="utf-8"))
    svg = tmet.evaluate(load, extension, settings=fields["settings"], specimen=fields["specimen"]).figure_svg("en")
    assert svg.startswith("<?xml") and "Rp0.2 = 263.016 MPa" in svg and "Fb = 33.772 kN" in svg


@pytest.mark.parametrize("language, title", [("zh", "拉伸试验  steel_yield.json"), ("en", "Tensile test  steel_yield.json")])
def test_plot_shows_the_curve_at_full_height_with_its_constructions(language, title):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    load, extension = read_example_curve(EXAMPLES / "steel_yield.csv")
    figure, ax = plt.subplots()
    tmet.run_job(EXAMPLES / "steel_yield.json").plot(ax, language=language)
    peak, reach = load.max() / 1000, extension.max()  # kN, mm
    bottom, top = ax.get_ylim()
    left, right = ax.get_xlim()
    assert peak < top < 1.1 * peak and -0.1 * peak < bottom <= 0
    assert reach < right < 1.1 * reach and -0.1 * reach < left <= 0
    lines = {line.get_label(): line for line in ax.get_lines()}
    elastic = lines["弹性直线（方法）" if language == "zh" else "elastic line (method)"]
    assert max(elastic.get_ydata()) > top  # the method's line runs to 4,199 kN: clipped, not scaled to
    assert any(label.startswith(("标准评定：Rp", "standard: Rp")) for label in lines)
    # The points near the start are labelled on its enlarged view, the maximum force on the main axes.
    detail = ax.child_axes
    assert len(detail) == 1 and detail[0].get_xlim()[1] < 0.2 * reach
    near = [text.get_text() for text in detail[0].texts]
    assert "Rp0.2 = 263.016 MPa" in near and "ReH = 290 MPa" in near and "ReL = 262 MPa" in near
    assert any(text.get_text().endswith("Fb = 33.772 kN") for text in ax.texts)
    assert ax.get_title().startswith(title)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a glyph the font lacks is a warning when drawn
        figure.canvas.draw()
    plt.close(figure)


REPOSITORY_PYTHON = EXAMPLES.parent / "python" / "tmet"
