"""The answer of one evaluation: results by symbol, status, points, the
elastic line, and the output object of `tmet run --json`."""

import json
from dataclasses import dataclass
from functools import cached_property
from typing import NamedTuple, Optional

from . import _tmet


class ResultValue(NamedTuple):
    """One result: "Fb(kN)" is symbol "Fb", unit "kN"; value is None when
    the component's value is not a finite number."""
    name: str
    symbol: str
    value: Optional[float]
    unit: str
    computed: bool
    why: str  # why it was not computed ("" when it was)


# A ResultValue made from the component's tuple without the Python-level
# constructor: a result is made while the GIL is held.
_make_tuple = tuple.__new__


class StandardQuantity(NamedTuple):
    """A quantity of the standards evaluation: value None when refused,
    with code ("no_yield_point") and why (an English sentence)."""
    symbol: str
    value: Optional[float]
    unit: str
    row: Optional[int]
    code: str
    why: str


class StandardEvaluation:
    """The standards evaluation beside the method ("standard" in the output
    object): the modulus fit, the quantities by symbol, the warnings about
    the method's answer."""

    def __init__(self, standard):
        self._standard = standard
        self.kind = standard["kind"]
        self.modulus = standard["modulus"]
        self.E = self.modulus["E"]  # GPa, None when refused
        self.warnings = list(standard["warnings"])
        self.refused = standard.get("refused")
        self.quantities = {q["symbol"]: StandardQuantity(q["symbol"], q["value"], q["unit"], q.get("row"),
                                                         q.get("code", "none"), q.get("why", ""))
                           for q in standard["results"]}

        # Tensile jobs: the n-value, Z, the work, the testing rates, the
        # expanded uncertainties and (when the job's standard block asks
        # "true_curve": true) the true curve up to Fm.
        self.further = standard.get("further")
        further = self.further or {}
        single = [further[k] for k in ("n", "Z") if k in further]
        self.further_quantities = {q["symbol"]: StandardQuantity(q["symbol"], q["value"], q["unit"], None,
                                                                 q.get("code", "none"), q.get("why", ""))
                                   for q in single + further.get("energy", [])}
        uncertainty = further.get("uncertainty", {})
        self.uncertainty = {u["symbol"]: u["U"] for u in uncertainty.get("quantities", [])}  # U, k = 2
        self.assumed = list(uncertainty.get("assumed", []))
        self.rates = further.get("rates")

    @property
    def true_curve(self):
        """The true curve up to Fm as a numpy array of rows (row, true
        strain, true stress in MPa), or None when the job did not ask."""
        curve = (self.further or {}).get("true_curve")
        if curve is None:
            return None
        import numpy
        return numpy.array(curve["rows"], dtype=float).reshape(-1, 3)

    def __getitem__(self, symbol):
        if symbol not in self.quantities and symbol in self.further_quantities:
            return self.further_quantities[symbol]
        return self.quantities[symbol]

    def __contains__(self, symbol):
        return symbol in self.quantities or symbol in self.further_quantities

    def to_dict(self):
        return json.loads(json.dumps(self._standard))

    def __repr__(self):
        shown = ", ".join(f"{s}={q.value:g}{q.unit}" for s, q in self.quantities.items() if q.value is not None)
        return f"<tmet.StandardEvaluation E={self.E} GPa: {shown}>"


@dataclass(frozen=True)
class ElasticLine:
    """The elastic line from (x[0], y[0]) to (x[1], y[1]) in the channels
    x_channel and y_channel (10: no line)."""
    x: tuple
    y: tuple
    x_channel: int
    y_channel: int

    @property
    def drawn(self):
        return self.x_channel != 10 and self.y_channel != 10


class Result:
    """What the component answered for one job or curve. status (the
    calculation's code) and results ({symbol: ResultValue} in slot order)
    come at once; the rest is read from the output object when first asked
    for, so that a batch spends as little time as possible holding the GIL."""

    def __init__(self, native, status, results, load=None, extension=None):
        self._native = native
        self.status = status
        self.results = {entry[1]: _make_tuple(ResultValue, entry) for entry in results}
        self._load = load
        self._extension = extension

    @cached_property
    def _outcome(self):
        return json.loads(self._native.json())

    job = property(lambda self: self._outcome["job"])
    method = property(lambda self: self._outcome["method"])
    area = property(lambda self: self._outcome["area"], doc="cross-section area, mm²")
    messages = property(lambda self: list(self._outcome["messages"]),
                        doc="the message boxes the component showed, in order")
    dialog = property(lambda self: self._outcome["dialog"])
    events = property(lambda self: list(self._outcome["events"]))
    settings_file = property(lambda self: self._outcome["settings_file"])

    @cached_property
    def standard(self):
        """The standards evaluation (tensile and compression), or None."""
        standard = self._outcome.get("standard")
        return StandardEvaluation(standard) if standard is not None else None

    @property
    def status_meaning(self):
        return _tmet.status_meaning(self.status)

    @property
    def message(self):
        """The method's message: the last message box it showed ("" if none)."""
        messages = self._outcome["messages"]
        return messages[-1] if messages else ""

    @property
    def ok(self):
        """The calculation succeeded (status below 1)."""
        return self.status < 1

    @property
    def points(self):
        """The five points (row, channel) of the last JgDataOk."""
        return [(point["row"], point["channel"]) for point in self._outcome["points"]]

    @property
    def elastic_line(self):
        line = self._outcome["line"]
        return ElasticLine(tuple(line["x"]), tuple(line["y"]), *line["channels"])

    def __getitem__(self, symbol):
        return self.results[symbol]

    def __contains__(self, symbol):
        return symbol in self.results

    def values(self):
        """{symbol: value} of the computed results."""
        return {symbol: r.value for symbol, r in self.results.items() if r.computed}

    def to_dict(self):
        """The output object, as `tmet run --json` prints it."""
        return json.loads(self._native.json())

    def __repr__(self):
        shown = ", ".join(f"{s}={r.value:g}{r.unit}" for s, r in self.results.items() if r.computed)
        return f"<tmet.Result {self.method} status {self.status} ({self.status_meaning}): {shown}>"

    def plot(self, ax=None):
        """Draws the curve, the elastic line and the marked or found points
        with matplotlib (deformation across, load up); returns the axes.
        Results of run_job() hold no curve: only the line is drawn."""
        if ax is None:
            import matplotlib.pyplot as plt
            ax = plt.gca()
        if self._load is not None:
            ax.plot(self._extension, self._load, lw=1, label="curve")
            for k, (row, _channel) in enumerate(self.points):
                if 0 < row < len(self._load):
                    ax.plot(self._extension[row], self._load[row], "o", label=f"point {k + 1}")
        line = self.elastic_line
        if line.drawn:
            # The line is given in (deformation, load) when channel 1 is across.
            xs, ys = (line.x, line.y) if line.x_channel == 1 else (line.y, line.x)
            ax.plot(xs, ys, "--", lw=1, label="elastic line")
        ax.set_xlabel("deformation (mm)")
        ax.set_ylabel("load (N)")
        ax.set_title(f"{self.method}: status {self.status}")
        ax.legend(loc="best", fontsize="small")
        return ax
