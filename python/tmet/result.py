"""The answer of one evaluation: results by symbol, status, points, the
elastic line, and the output object of `tmet run --json`. Every type here is
plain data once pickled (no handle of the component), so that results go
through process pools and to a cluster and back equal to themselves."""

import copy
import json
import re
from dataclasses import dataclass
from functools import cached_property
from typing import NamedTuple, Optional

from . import _tmet

# The tensile calculation names the elongation after fracture after the
# gauge length ("δ50", "δ11.3"); its key drops the number, so that tests of
# every gauge share one column.
_GAUGE_NAMED = re.compile(r"^δ[0-9][0-9.]*$")


class ResultValue(NamedTuple):
    """One result: "Fb(kN)" is symbol "Fb", unit "kN"; value is None when
    the component's value is not a finite number."""
    name: str
    symbol: str
    value: Optional[float]
    unit: str
    computed: bool
    why: str  # why it was not computed ("" when it was)

    @property
    def key(self):
        """The result's key whatever the specimen: the symbol, but "δ" for
        the elongation after fracture named after its gauge ("δ50")."""
        return "δ" if _GAUGE_NAMED.match(self.symbol) else self.symbol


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
        return copy.deepcopy(self._standard)

    def __eq__(self, other):
        return isinstance(other, StandardEvaluation) and self._standard == other._standard

    def __getstate__(self):
        return self._standard

    def __setstate__(self, standard):
        self.__init__(standard)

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


class Failure(NamedTuple):
    """A job that could not be run, kept in a batch in its place: the job,
    the error's kind ("input", "overflow", ...) and its message."""
    job: str
    kind: str
    message: str

    ok = False
    status = None

    @classmethod
    def of(cls, job, error):
        """The failure of a job that raised error (a tmet.Error or another)."""
        if hasattr(error, "kind"):
            return cls(str(job), error.kind, str(error))
        return cls(str(job), "internal error", f"{type(error).__name__}: {error}")


class Result:
    """What the component answered for one job or curve. status (the
    calculation's code) and results ({symbol: ResultValue} in slot order)
    come at once; the rest is read from the output object when first asked
    for, so that a batch spends as little time as possible holding the GIL.

    source says how to evaluate it again (for its figure): {"fields": the
    job's fields as JSON, "name", "search"} for a curve, {"job": path,
    "search"} for a job file. specimen and metadata are what the caller
    gave, for the frame."""

    def __init__(self, native, status, results, load=None, extension=None, source=None, specimen=None,
                 metadata=None):
        self._native = native
        self.status = status
        self.results = {entry[1]: _make_tuple(ResultValue, entry) for entry in results}
        self._load = load
        self._extension = extension
        self.source = source
        self.specimen = dict(specimen or {})
        self.metadata = dict(metadata or {})

    @cached_property
    def _outcome(self):
        return json.loads(self._native.json())

    @cached_property
    def _job_curve(self):
        """A job file's curve as [(name, values)] (none for a curve evaluated from arrays)."""
        return self._native.curve() if self._native is not None else []

    def curve(self):
        """(extension mm, load N) as evaluated, or None when not held: the
        arrays given to evaluate(), or the plotted channels of a job's curve."""
        if self._load is not None:
            return self._extension, self._load
        channels = self._job_curve
        x, y = self._plotted_channels()
        if max(x, y) >= len(channels):
            return None
        return channels[x][1], channels[y][1]

    def _plotted_channels(self):
        line = self._outcome["line"]
        if line["channels"][0] != 10 and line["channels"][1] != 10:
            return line["channels"][0], line["channels"][1]
        standard = self._outcome.get("standard")
        if standard is not None:
            return standard["channels"]["deformation"], standard["channels"]["load"]
        return 1, 0

    # Pickled as plain data: the output object, the curve, the results.
    def __getstate__(self):
        return {"status": self.status, "results": [tuple(r) for r in self.results.values()],
                "outcome": self._outcome, "load": self._load, "extension": self._extension,
                "job_curve": self._job_curve, "source": self.source, "specimen": self.specimen,
                "metadata": self.metadata}

    def __setstate__(self, state):
        self.__init__(None, state["status"], state["results"], state["load"], state["extension"], state["source"],
                      state["specimen"], state["metadata"])
        self.__dict__["_outcome"] = state["outcome"]
        self.__dict__["_job_curve"] = state["job_curve"]

    def __eq__(self, other):
        if not isinstance(other, Result):
            return NotImplemented
        mine, theirs = self.__getstate__(), other.__getstate__()
        arrays = ("load", "extension")
        return all(_same_array(mine[key], theirs[key]) for key in arrays) and \
            _same_channels(mine.pop("job_curve"), theirs.pop("job_curve")) and \
            {k: v for k, v in mine.items() if k not in arrays} == {k: v for k, v in theirs.items() if k not in arrays}

    __hash__ = None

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
        if self._native is not None:
            return json.loads(self._native.json())
        return copy.deepcopy(self._outcome)

    @property
    def warnings(self):
        """The warnings about this answer: the host's and the standards evaluation's."""
        standard = self._outcome.get("standard") or {}
        return list(self._outcome.get("warnings", [])) + list(standard.get("warnings", []))

    def frame(self):
        """This result as a one-row pandas DataFrame (see tmet.results_frame)."""
        from .frame import results_frame
        return results_frame([self])

    def _repr_html_(self):
        from .display import result_html
        return result_html(self)

    def _repr_svg_(self):
        from .display import figure_svg
        return figure_svg(self, missing_program_ok=True)

    def figure_svg(self, language="zh"):
        """The figure `tmet run --plot OUT.svg` draws for this test (the
        curve evaluated again by the tmet program), as SVG text; language
        "zh" or "en"."""
        from .display import figure_svg
        return figure_svg(self, language)

    def __repr__(self):
        shown = ", ".join(f"{s}={r.value:g}{r.unit}" for s, r in self.results.items() if r.computed)
        return f"<tmet.Result {self.method} status {self.status} ({self.status_meaning}): {shown}>"

    def plot(self, ax=None, language="auto"):
        """Draws with matplotlib what the figure of `tmet run --plot` shows:
        the curve (kN over mm) at full height, the method's elastic line
        clipped to the axes, the points found with their values, the proof
        extension constructions, the standard's band, modulus line and Rp
        constructions, and the start of the curve enlarged when the points
        lie there. language "zh" (with a font that has the Chinese
        glyphs), "en", or "auto" (Chinese when such a font is installed).
        Returns the axes."""
        from .display import plot_result
        return plot_result(self, ax, language)


def _same_array(a, b):
    if a is None or b is None:
        return a is b
    import numpy
    return numpy.array_equal(a, b)


def _same_channels(a, b):
    return len(a) == len(b) and all(na == nb and _same_array(va, vb) for (na, va), (nb, vb) in zip(a, b))
