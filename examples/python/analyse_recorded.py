"""Evaluates the tensile tests recorded on two testing machines
(tests/data/recorded: two sheets, three round 1045 bars), read as the
machines wrote them, into one DataFrame; shows it and the figures, and
writes a CSV. Its cells (# %%) run one by one in a notebook as well.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/analyse_recorded.py build/recorded

writes build/recorded/results.csv (a units row under the names),
build/recorded/NAME.png (matplotlib) and, when the tmet program is found,
build/recorded/NAME.svg (the figure of `tmet run --plot`).
"""
# %%
import pathlib
import sys

import matplotlib
import pandas

import tmet
import tmet.display

RECORDED = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" / "recorded"
OUT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "recorded")
SETTINGS = {"outputs": ["Fb", "σb", "δg", "E", "δ5"], "specified": [], "total": "不输出", "elastic": "slope",
            "yield": "auto"}

# %% The exports as their machines wrote them.


def read_sheet_export(path):
    """An export with "Section : Field,value,unit" lines before the names
    row (the test's metadata) and a units row under it; rectangular sheets."""
    lines = path.read_text(encoding="utf-8").splitlines()
    names_row = next(k for k, line in enumerate(lines) if line.startswith("Time,"))
    metadata = {}
    for line in lines[:names_row]:
        field, value, unit = (line.split(",") + ["", ""])[:3]
        if " : " in field:
            metadata[field.split(" : ", 1)[1] + (f" ({unit})" if unit else "")] = value
    table = pandas.read_csv(path, skiprows=names_row, header=[0, 1])  # names, then units
    curve = pandas.DataFrame({f"{name} {unit}": table[(name, unit)].astype(float) for name, unit in table.columns})
    curve.attrs["metadata"] = metadata
    specimen = {"shape": "矩形", "a": float(metadata["Width (mm)"]), "b": float(metadata["Thickness (mm)"]),
                "gauge": float(metadata["Length (mm)"])}
    return curve, ("Load (N)", "Extension (mm)"), specimen


def read_bar_export(path):
    """An export whose first row also holds the round bar's L0, d0, Lu, du
    (mm) in four columns of their own; the load in kN."""
    table = pandas.read_csv(path)
    first = table.iloc[0]
    curve = pandas.DataFrame({"Load (N)": table["Load (kN)"] * 1000.0, "Extension (mm)": table["Extension (mm)"]})
    curve.attrs["metadata"] = {"Final Diameter (mm)": str(first["Final Diameter (mm)"])}
    specimen = {"shape": "圆形", "a": float(first["Original Diameter (mm)"]),
                "gauge": float(first["Original Length (mm)"]), "l0": float(first["Original Length (mm)"]),
                "lu": float(first["Final Length (mm)"])}
    return curve, ("Load (N)", "Extension (mm)"), specimen


EXPORTS = [("bezborodow_St1594.csv", read_sheet_export), ("bezborodow_Al5005.csv", read_sheet_export),
           ("gibbons_1045N_1.csv", read_bar_export), ("gibbons_1045N_2.csv", read_bar_export),
           ("gibbons_1045N_3.csv", read_bar_export)]

# %% Every test evaluated, one row each.
results = []
for name, read in EXPORTS:
    curve, columns, specimen = read(RECORDED / name)
    results.append(tmet.evaluate(curve, columns=columns, specimen=specimen, settings=SETTINGS, name=name))
frame = tmet.results_frame(results)
shown = ["job", "status", "Fb", "σb", "E", "δ", "standard.E", "standard.Rp0.2", "standard.Rm", "standard.A"]
with pandas.option_context("display.width", 200):
    print(frame[shown].to_string(index=False))
units = frame.attrs["units"]
print("units:", ", ".join(f"{column} {units[column]}" for column in shown if column in units))

# %% The CSV and the figures.
OUT.mkdir(parents=True, exist_ok=True)
print("results in", tmet.write_csv(frame, OUT / "results.csv"))
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 - after choosing the backend

for result, (name, _read) in zip(results, EXPORTS):
    figure, ax = plt.subplots(figsize=(9, 6))
    result.plot(ax)
    figure.savefig(OUT / f"{pathlib.Path(name).stem}.png", dpi=100)
    plt.close(figure)
    if tmet.display.tmet_program():
        (OUT / f"{pathlib.Path(name).stem}.svg").write_text(result.figure_svg(), encoding="utf-8")
