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

# %% The exports as their machines wrote them, read by tmet's reader: the
# sheets' metadata lines and units row, the bars' loads in kN and their sizes
# beside the first sample.


def sizes(metadata):
    """{name: number} of the metadata lines "Section : Name,value,unit"
    (the sheets) and "Name (mm): value" (the bars)."""
    found = {}
    for line in metadata:
        if " : " in line:
            name, value = line.split(" : ", 1)[1].split(",")[:2]
        else:
            name, _, value = line.partition(": ")
        try:
            found[name.strip()] = float(value)
        except ValueError:
            pass
    return found


def read_sheet_export(path):
    curve = tmet.read_curve(path, load="Load", extension="Extension")  # N and mm, by the units row
    size = sizes(curve.metadata)
    return curve, {"shape": "矩形", "a": size["Width"], "b": size["Thickness"], "gauge": size["Length"]}


def read_bar_export(path):
    curve = tmet.read_curve(path, load="Load (kN)", extension="Extension (mm)")  # kN to N
    size = sizes(curve.metadata)
    return curve, {"shape": "圆形", "a": size["Original Diameter (mm)"], "gauge": size["Original Length (mm)"],
                   "l0": size["Original Length (mm)"], "lu": size["Final Length (mm)"]}


EXPORTS = [("bezborodow_St1594.csv", read_sheet_export), ("bezborodow_Al5005.csv", read_sheet_export),
           ("gibbons_1045N_1.csv", read_bar_export), ("gibbons_1045N_2.csv", read_bar_export),
           ("gibbons_1045N_3.csv", read_bar_export)]

# %% Every test evaluated, one row each.
results = []
for name, read in EXPORTS:
    curve, specimen = read(RECORDED / name)
    results.append(tmet.evaluate(curve, specimen=specimen, settings=SETTINGS, name=name))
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
