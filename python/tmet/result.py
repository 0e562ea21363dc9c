"""The answer of one evaluation: results by key, status, points, the
elastic line, and the output object of `tmet run --json`. Every type here is
plain data once pickled (no handle of the component), so that results go
through process pools and to a cluster and back equal to themselves."""

import copy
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


class _Plain_outcome:
    """The answer of the session as plain data, read from it once: what a
    Result holds once pickled, with the names the session's answer has."""

    _FIELDS = ("job", "method", "area", "messages", "events", "information", "warnings", "settings_file",
               "metadata", "dialog", "points", "line")

    def __init__(self, state):
        self.state = state
        for name in self._FIELDS:
            setattr(self, name, state[name])

    @classmethod
    def of(cls, native):
        state = {name: getattr(native, name) for name in cls._FIELDS}
        state.update(standard=native.standard(), output=native.output(), curve=native.curve())
        return cls(state)

    def standard(self):
        return copy.deepcopy(self.state["standard"])

    def output(self):
        return copy.deepcopy(self.state["output"])

    def curve(self):
        return self.state["curve"]


class Result:
    """What the component answered for one job or curve: status (the
    calculation's code), results ({key: ResultValue} in slot order), and the
    rest of the answer as the session gave it.

    source says how to evaluate it again (for its figure): {"fields": the
    job's fields, "name", "search"} for a curve, {"job": path, "search"} for
    a job file. specimen and labels are what the caller gave, for the
    frame; metadata, the metadata lines of the curve given (a Curve's), in
    place of those of the answer."""

    def __init__(self, native, status, results, load=None, extension=None, source=None, specimen=None,
                 labels=None, metadata=None):
        self._native = native
        self.status = status
        # The compiled part gives the results made already ({key: ResultValue});
        # an unpickled Result gives them as tuples.
        self.results = results if type(results) is dict else \
            {entry[1]: _make_tuple(ResultValue, entry) for entry in results}
        self._load = load
        self._extension = extension
        self.source = source
        self.specimen = dict(specimen or {})
        self.labels = dict(labels or {})
        self._metadata = None if metadata is None else list(metadata)

    def _plain(self):
        if not isinstance(self._native, _Plain_outcome):
            self._native = _Plain_outcome.of(self._native)
        return self._native

    # Pickled as plain data: the session's answer, the curve, the results.
    def __getstate__(self):
        return {"answer": self._plain().state, "status": self.status,
                "results": [tuple(r) for r in self.results.values()], "load": self._load,
                "extension": self._extension, "source": self.source, "specimen": self.specimen,
                "labels": self.labels, "metadata": self._metadata}

    def __setstate__(self, state):
        self.__init__(_Plain_outcome(state["answer"]), state["status"], state["results"], state["load"],
                      state["extension"], state["source"], state["specimen"], state["labels"], state["metadata"])

    def _compared(self):
        """What equality compares: the plain state, and the arrays apart."""
        state = self.__getstate__()
        answer = dict(state.pop("answer"))
        channels = answer.pop("curve")
        arrays = [state.pop("load"), state.pop("extension")] + [values for _name, values in channels]
        return (state, answer, [name for name, _values in channels]), arrays

    def __eq__(self, other):
        if not isinstance(other, Result):
            return NotImplemented
        (mine, my_arrays), (theirs, their_arrays) = self._compared(), other._compared()
        return mine == theirs and len(my_arrays) == len(their_arrays) and \
            all(_same_array(a, b) for a, b in zip(my_arrays, their_arrays))

    __hash__ = None

    def curve(self):
        """(extension mm, load N) as evaluated, or None when not held: the
        arrays given to evaluate(), or the plotted channels of a job's curve."""
        if self._load is not None:
            return self._extension, self._load
        channels = self._native.curve()
        x, y = self._plotted_channels()
        if max(x, y) >= len(channels):
            return None
        return channels[x][1], channels[y][1]

    def _plotted_channels(self):
        line = self.elastic_line
        if line.drawn:
            return line.x_channel, line.y_channel
        if self.standard is not None:
            channels = self.standard.to_dict()["channels"]
            return channels["deformation"], channels["load"]
        return 1, 0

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
    metadata = property(lambda self: list(self._native.metadata if self._metadata is None else self._metadata),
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
