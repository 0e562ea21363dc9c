"""tmet: the test-method component of a universal materials testing machine.

    import tmet
    result = tmet.evaluate(load, extension, method="tensile",
                           specimen={"shape": "圆形", "a": 10, "gauge": 50},
                           settings={"outputs": ["Fb", "σb", "E"], "elastic": "slope"})
    result["σb"].value, result["σb"].unit      # 430.0, 'Mpa'

evaluate() runs a curve held in memory and run_job() a job file, both
through the same code as `tmet run`, on a fresh component state each. The
evaluation releases the GIL, so that threads evaluate at the same time;
evaluate_many() evaluates a batch on native threads, holding the GIL only to
take the arrays and to make the results; run_jobs() runs job files on a
thread pool. results_frame() makes a pandas DataFrame of results, and
tmet.distributed spreads jobs over a Dask cluster.
"""

import concurrent.futures as _futures
import json as _json
import os as _os

from . import _tmet
from .curve import Curve, curve_arrays as _curve_arrays, read_curve
from .errors import ComponentError, Error, InputError, SettingsFileError
from .frame import results_frame, write_csv
from .result import ElasticLine, Failure, Result, ResultValue, StandardEvaluation, StandardQuantity

__all__ = ["evaluate", "evaluate_many", "run_job", "run_jobs", "job_list", "read_curve", "results_frame", "write_csv",
           "configure", "methods", "status_meaning", "settings_file", "set_folder", "Curve", "Result", "ResultValue",
           "ElasticLine", "StandardEvaluation", "StandardQuantity", "Failure", "Error", "InputError",
           "ComponentError", "SettingsFileError"]

__version__ = _tmet.version

# The compiled part makes the results as ResultValues itself, so that no
# Python code runs for them while the GIL is held.
_tmet.use_result_value(ResultValue)

# As the tmet program does: TMET_FOLDER, when set, holds the settings file.
if _os.environ.get("TMET_FOLDER"):
    _tmet.set_folder(_os.environ["TMET_FOLDER"])

_CHANNELS = ("负荷", "变形")

# What an evaluation does while it holds the GIL is kept short, for threads
# that evaluate at the same time: the method names looked up once, arrays
# that are already what the component takes handed on as they are, the
# fields handed to the session as the Python objects they are.
_METHOD_NAMES = {}


def _method_name(method):
    if not isinstance(method, str):
        raise InputError(f'"method" must be a text (a name of the component or an English alias), '
                         f'not {type(method).__name__}', "method")
    name = _METHOD_NAMES.get(method)
    if name is None:
        name = _METHOD_NAMES[method] = _tmet.method_name(method)
    return name


def _fields(method, specimen, settings, marks, name, channels=None, standard=None):
    fields = {"method": _method_name(method)}
    if standard is not None:
        fields["standard"] = standard
    if channels is not None:
        fields["channels"] = list(channels)
    load_name, deformation_name = (list(channels) + ["", ""])[:2] if channels else _CHANNELS
    if settings is not None:
        if not isinstance(settings, dict):
            raise InputError('"settings" must be a dict like a job file\'s settings block', name)
        fields["settings"] = {"load": load_name, "deformation": deformation_name, **settings}
    if marks is not None:
        fields["marks"] = marks
    if specimen is not None:
        fields["specimen"] = specimen
    return fields


_numpy = None


def _curve(values, what, name):
    global _numpy
    if _numpy is None:
        import numpy
        _numpy = numpy
    numpy = _numpy
    if type(values) is numpy.ndarray and values.dtype == numpy.float64 and values.ndim == 1 \
            and values.flags.c_contiguous:
        return values
    try:
        array = numpy.asarray(values, dtype=numpy.float64)
    except (TypeError, ValueError) as error:
        raise InputError(f"{what} must be numbers: {error}", name) from None
    if array.ndim != 1:
        raise InputError(f"{what} must be one-dimensional, not of shape {array.shape}", name)
    return numpy.ascontiguousarray(array)


def evaluate(load, extension=None, method="tensile", specimen=None, settings=None, marks=None,
             search="fast", name="evaluate", channels=None, standard=None, columns=None, labels=None):
    """Evaluates one curve: load in N and extension (deformation) in mm, or
    a Curve (read_curve) or a DataFrame in place of both, whose columns
    (load, extension) name the channels (default "负荷" and "变形").

    method: a method name ("拉伸试验") or "tensile", "compression", "bend3",
    "bend4", "shear", "fatigue". specimen, settings and marks are dicts with
    the fields of a job file's blocks (settings' "load" and "deformation"
    default to the two channels of the curve, "负荷" and "变形", or the two
    names given in channels). Without settings, the method's configuration
    in the settings file is used. standard: a job file's "standard" block
    (force band, fixed modulus, quantities to report) for the standards
    evaluation beside the method (tensile and compression). search: "fast"
    or "reference". name: how the job is named in the output and in errors.
    labels: fields kept with the result for its row of the frame (a
    specimen ID, a heat; by default a DataFrame's attrs["labels"]). A
    Curve's metadata lines (or a DataFrame's attrs["metadata"]) become the
    result's metadata. Returns a Result; raises InputError or ComponentError.
    """
    load, extension, curve_labels, metadata = _curve_arrays(load, extension, columns, name)
    load_array = _curve(load, "load", name)
    extension_array = _curve(extension, "extension", name)
    fields = _fields(method, specimen, settings, marks, name, channels, standard)
    return Result(*_tmet.evaluate(fields, load_array, extension_array, name, search), load_array, extension_array,
                  {"fields": fields, "name": name, "search": search}, specimen,
                  curve_labels if labels is None else labels, metadata)


def evaluate_many(curves, method="tensile", specimen=None, settings=None, marks=None, search="fast",
                  channels=None, standard=None, threads=None, frame=False):
    """Evaluates a batch of curves on `threads` native threads (default: one
    per core), each as evaluate() evaluates it, with the GIL released for the
    whole batch; returns their Results in order.

    curves: (load, extension) pairs, Curves, or dicts with "load" and
    "extension" and optionally their own "specimen", "marks", "name"
    (default "curve K") and "labels".
    The other arguments are those of evaluate(), for every curve. settings,
    when given, are applied and saved once (as configure() does) before the
    batch, and every curve is evaluated with that configuration. The first
    error of the batch, in its order, is raised after all curves have run.
    frame: return results_frame() of the Results instead.
    """
    if settings is not None:
        configure(method, settings if channels is None else
                  {"load": channels[0], "deformation": channels[1], **settings})
    fields, loads, extensions, names, items = [], [], [], [], []
    shared_fields = None  # the fields of every curve without a specimen or marks of its own
    for k, curve in enumerate(curves):
        if isinstance(curve, Curve):
            item = dict(zip(("load", "extension"), curve.arrays()), metadata=curve.metadata)
        else:
            item = curve if isinstance(curve, dict) else {"load": curve[0], "extension": curve[1]}
        name = item.get("name", f"curve {k}")
        items.append(item)
        loads.append(_curve(item["load"], "load", name))
        extensions.append(_curve(item["extension"], "extension", name))
        if "specimen" in item or "marks" in item:
            fields.append(_fields(method, item.get("specimen", specimen), None, item.get("marks", marks), name,
                                  channels, standard))
        else:
            if shared_fields is None:
                shared_fields = _fields(method, specimen, None, marks, name, channels, standard)
            fields.append(shared_fields)
        names.append(name)

    def make(k, answer):  # on this thread while the batch's later curves are still evaluated
        item = items[k]
        return Result(*answer, loads[k], extensions[k], {"fields": fields[k], "name": names[k], "search": search},
                      item.get("specimen", specimen), item.get("labels"), item.get("metadata"))
    results = _tmet.evaluate_many(fields, loads, extensions, names, search, threads or _os.cpu_count() or 1, make)
    return results_frame(results) if frame else results


def _job_specimen(path):
    """The specimen block of a job file, for the frame ({} when it has none)."""
    try:
        with open(path, encoding="utf-8") as job:
            specimen = _json.load(job).get("specimen")
    except (OSError, ValueError, AttributeError):
        return {}
    return specimen if isinstance(specimen, dict) else {}


def run_job(path, search="fast", labels=None):
    """Runs a job file exactly as `tmet run` does; to_dict() of the Result
    is the object `tmet run --json` prints. labels: fields kept with the
    result for its row of the frame."""
    path = _os.fspath(path)
    return Result(*_tmet.run_job(path, search), source={"job": _os.path.abspath(path), "search": search},
                  specimen=_job_specimen(path), labels=labels)


def _run_or_fail(path, search):
    try:
        return run_job(path, search)
    except Error as error:
        return Failure.of(path, error)


def job_list(jobs):
    """The job files of a folder (its *.json, sorted by name), or the list given."""
    if isinstance(jobs, (str, _os.PathLike)):
        folder = _os.fspath(jobs)
        return sorted(_os.path.join(folder, name) for name in _os.listdir(folder) if name.endswith(".json"))
    return [_os.fspath(job) if isinstance(job, _os.PathLike) else job for job in jobs]


def run_jobs(jobs, search="fast", threads=None, frame=False):
    """Runs job files (a folder's *.json, or a list of paths) on a thread
    pool, each as run_job() runs it, and returns their Results in order; a
    job that cannot be run is a Failure (job, kind, message) in its place.
    frame: return results_frame() of them instead."""
    jobs = job_list(jobs)
    with _futures.ThreadPoolExecutor(max_workers=threads or min(8, _os.cpu_count() or 1)) as pool:
        results = list(pool.map(lambda job: _run_or_fail(job, search), jobs))
    return results_frame(results) if frame else results


def configure(method, settings):
    """Applies a settings block for a method through its dialog and saves it
    in the settings file, as a job's settings block does; returns the file.
    Evaluations without settings then use this configuration."""
    block = _fields(method, None, settings, None, "settings")["settings"]
    return _tmet.configure(_tmet.method_name(method), block)


def methods():
    """The method names the component lists."""
    return _tmet.methods()


def status_meaning(code):
    """The English meaning of a calculation status code."""
    return _tmet.status_meaning(int(code))


def settings_file():
    """The path of the settings file tmet.ini."""
    return _tmet.settings_file()


def set_folder(folder):
    """Uses another folder for the settings file ("" for the component's own)."""
    _tmet.set_folder(_os.fspath(folder))
