"""Evaluates a recorded tensile test (steel sheet St1594, 2.9 x 11.7 mm, gauge 50 mm).

    PYTHONPATH=build/python /usr/bin/python3 examples/python/evaluate_curve.py
"""
import pathlib, numpy, tmet

curve = pathlib.Path(__file__).resolve().parents[2] / "tests/data/recorded/bezborodow_St1594.csv"
table = numpy.genfromtxt(curve, delimiter=",", skip_header=14)  # Time, Extension mm, Load N, ...
result = tmet.evaluate(table[:, 2], table[:, 1], method="tensile",
                       specimen={"shape": "矩形", "a": 11.7, "b": 2.9, "gauge": 50},
                       settings={"outputs": ["Fb", "σb", "δg"], "specified": [], "total": "不输出",
                                 "elastic": "slope", "yield": "auto"})
print(f"status {result.status}: {result.status_meaning}")
for symbol, r in result.results.items():
    print(f"  {symbol:4} {r.value:>9.15g} {r.unit}" + ("" if r.computed else f"  (not computed: {r.why})"))
