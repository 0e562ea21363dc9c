"""The answer of one evaluation: results by key, status, points, the
elastic line, and the output object of `tmet run --json`."""

from dataclasses import dataclass
from functools import cached_property
from typing import NamedTuple, Optional

from . import _tmet


class ResultValue(NamedTuple):
    """One result: "Fb(kN)" is key and symbol "Fb", unit "kN"; the
    elongation after fracture "δ50(%)" is symbol "δ50" and key "δ", whatever
    its L0. value is None when the result was not calculated (why says
    why)."""
    name: str
    key: str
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
    with code ("no_yield_point"; None when it was not refused) and why (an
    English sentence)."""
    symbol: str
    value: Optional[float]
    unit: str
    row: Optional[int]
    code: Optional[str]
    why: str


def _missing(what, asked, keys):
    """The KeyError for a key not there, naming those that are."""
    shown = ", ".join(keys) if keys else "none"
    return KeyError(f"{asked!r}: no such {what}; there are {shown}")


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
                                                         None if q.get("code", "none") == "none" else q["code"],
                                                         q.get("why", ""))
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
        if symbol in self.quantities:
            return self.quantities[symbol]
        if symbol in self.further_quantities:
            return self.further_quantities[symbol]
        raise _missing("standard quantity", symbol, list(self.quantities) + list(self.further_quantities))

    def __contains__(self, symbol):
        return symbol in self.quantities or symbol in self.further_quantities

    def to_dict(self):
        return self._standard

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
    """What the component answered for one job or curve: status (the
    calculation's code), results ({key: ResultValue} in slot order), and the
    rest of the answer as the session gave it."""

    def __init__(self, native, status, results, load=None, extension=None):
        self._native = native
        self.status = status
        self.results = {entry[1]: _make_tuple(ResultValue, entry) for entry in results}
        self._load = load
        self._extension = extension

    job = property(lambda self: self._native.job)
    method = property(lambda self: self._native.method)
    area = property(lambda self: self._native.area, doc="cross-section area, mm²")
    messages = property(lambda self: list(self._native.messages),
                        doc="the message boxes the component showed, in order")
    information = property(lambda self: list(self._native.information),
                           doc="what the host says about the specimen (the area form)")
    warnings = property(lambda self: list(self._native.warnings),
                        doc="warnings about results (one calculated from a size given as 0)")
    dialog = property(lambda self: self._native.dialog)
    events = property(lambda self: list(self._native.events))
    settings_file = property(lambda self: self._native.settings_file)
    metadata = property(lambda self: list(self._native.metadata),
                        doc="the test's metadata lines the curve file holds (a machine's export), as written")

    @cached_property
    def standard(self):
        """The standards evaluation (tensile and compression), or None."""
        standard = self._native.standard()
        return StandardEvaluation(standard) if standard is not None else None

    @property
    def status_meaning(self):
        return _tmet.status_meaning(self.status)

    @property
    def message(self):
        """The method's message: the last message box it showed ("" if none)."""
        messages = self._native.messages
        return messages[-1] if messages else ""

    @property
    def ok(self):
        """The calculation succeeded (status below 1)."""
        return self.status < 1

    @property
    def points(self):
        """The five points (row, channel) of the last JgDataOk."""
        return [tuple(point) for point in self._native.points]

    @property
    def elastic_line(self):
        x, y, x_channel, y_channel = self._native.line
        return ElasticLine(tuple(x), tuple(y), x_channel, y_channel)

    def _find(self, key):
        found = self.results.get(key)
        if found is None:
            found = next((r for r in self.results.values() if key in (r.symbol, r.name)), None)
        return found

    def __getitem__(self, key):
        """The result of that key ("σb", "δ"), symbol ("δ50") or name ("σb(Mpa)")."""
        found = self._find(key)
        if found is None:
            raise _missing("result", key, list(self.results))
        return found

    def __contains__(self, key):
        return self._find(key) is not None

    def values(self):
        """{key: value} of the computed results."""
        return {key: r.value for key, r in self.results.items() if r.computed}

    def to_dict(self):
        """The output object, as `tmet run --json` prints it."""
        return self._native.output()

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
