"""Results as a pandas DataFrame: one row per test, the same columns whatever
the specimen, the units in the frame's attrs, and a CSV with a units row.

Columns, in this order:
- job, method, status, status_meaning, ok, message, area, error_kind, error
  (a job that could not be run has its error and nothing else);
- specimen.shape, specimen.a, ... (the nine fields of a job's specimen block);
- metadata: the metadata lines of the test's curve file (a machine's
  export), joined by " | ";
- label.NAME for every label any test carries (the fields given with it);
- per result of the method, by its key (the symbol, "δ" for the elongation
  after fracture whatever its gauge): the value (NaN when not calculated)
  and "KEY why", why it was not calculated ("" when it was);
- per quantity of the standards evaluation (the strengths and elongations,
  then for tensile tests n, Z and the work): "standard.SYMBOL" and
  "standard.SYMBOL why", and for tensile tests "standard.SYMBOL U", its
  expanded uncertainty (k = 2; empty where it has none); then standard.E
  (and "standard.E U");
- warnings (the test's warnings, joined by " | ").
"""

import os as _os
import pathlib as _pathlib

from .result import Failure, Result

__all__ = ["results_frame", "frame_of_rows", "result_row", "write_csv", "all_warnings", "SPECIMEN_FIELDS"]

SPECIMEN_FIELDS = ("shape", "a", "b", "gauge", "val4", "l0", "lu", "spare1", "spare2")
_HEAD = ("job", "method", "status", "status_meaning", "ok", "message", "area", "error_kind", "error")
_HEAD_UNITS = {"area": "mm²"}
_NAN = float("nan")  # a value not calculated


def all_warnings(result):
    """The warnings about a result: the host's (about the specimen's sizes),
    then the standards evaluation's."""
    standard = result.standard
    return list(result.warnings) + (list(standard.warnings) if standard is not None else [])


def result_row(item):
    """The row of one Result or Failure as {column: value}, with {column: unit}."""
    if isinstance(item, Failure):
        row = {"job": item.job, "ok": False, "error_kind": item.kind, "error": item.message}
        return row, {}
    if not isinstance(item, Result):
        raise TypeError(f"a frame is made of tmet.Result and tmet.Failure, not {type(item).__name__}")
    row = {"job": item.job, "method": item.method, "status": item.status,
           "status_meaning": item.status_meaning, "ok": item.ok, "message": item.message, "area": item.area,
           "error_kind": "", "error": ""}
    units = {}
    for field in SPECIMEN_FIELDS:
        row[f"specimen.{field}"] = item.specimen.get(field)
    row["metadata"] = " | ".join(item.metadata)
    for name, value in item.labels.items():
        row[f"label.{name}"] = value
    for result in item.results.values():
        row[result.key] = result.value if result.computed and result.value is not None else _NAN
        row[f"{result.key} why"] = result.why
        units[result.key] = result.unit
    standard = item.standard
    if standard is not None:
        # The uncertainties come with the further quantities (tensile tests):
        # then every quantity has its column of U, empty where it has none.
        uncertain = standard.further is not None
        for symbol, quantity in {**standard.quantities, **standard.further_quantities}.items():
            row[f"standard.{symbol}"] = _NAN if quantity.value is None else quantity.value
            row[f"standard.{symbol} why"] = quantity.why
            units[f"standard.{symbol}"] = quantity.unit
            if uncertain:
                row[f"standard.{symbol} U"] = standard.uncertainty.get(symbol, _NAN)
                units[f"standard.{symbol} U"] = quantity.unit
        row["standard.E"] = _NAN if standard.E is None else standard.E
        units["standard.E"] = standard.modulus.get("unit", "GPa")
        if uncertain:
            row["standard.E U"] = standard.uncertainty.get("E", _NAN)
            units["standard.E U"] = units["standard.E"]
    row["warnings"] = " | ".join(all_warnings(item))
    return row, units


def _ordered_columns(rows):
    """The head first, the specimen fields always, then every other column
    in the order it first appears, labels before results before the
    standard's, the warnings last."""
    seen = {}
    for row in rows:
        for column in row:
            seen.setdefault(column, None)
    rest = [c for c in seen if c not in _HEAD and not c.startswith("specimen.") and c not in ("metadata", "warnings")]
    labels = [c for c in rest if c.startswith("label.")]
    standard = [c for c in rest if c.startswith("standard.")]
    method = [c for c in rest if c not in labels and c not in standard]
    return list(_HEAD) + [f"specimen.{f}" for f in SPECIMEN_FIELDS] + ["metadata"] + labels + method + standard + \
        ["warnings"]


def results_frame(results):
    """A DataFrame of Results (and Failures, for jobs that could not be run),
    one row each in order; frame.attrs["units"] gives each column's unit."""
    return frame_of_rows(result_row(item) for item in results)


def frame_of_rows(rows_and_units):
    """The DataFrame of rows made by result_row(), in order."""
    import pandas
    rows, units = [], dict(_HEAD_UNITS)
    for row, row_units in rows_and_units:
        rows.append(row)
        units.update(row_units)
    columns = _ordered_columns(rows)
    frame = pandas.DataFrame.from_records(rows, columns=columns)
    for column in columns:  # text columns hold "" rather than NaN where a row has none
        if column.endswith(" why") or column in ("method", "status_meaning", "message", "error_kind", "error",
                                                 "metadata", "warnings"):
            frame[column] = frame[column].fillna("")
    frame["status"] = frame["status"].astype("Int64")
    for column in units:  # every quantity with a unit is a float, whatever its text in the output object
        if column in frame:
            frame[column] = frame[column].astype("float64")
    for field in SPECIMEN_FIELDS[1:]:  # sizes given as numbers, whether written 5 or 5.0
        column = frame[f"specimen.{field}"]
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in column.dropna()):
            frame[f"specimen.{field}"] = column.astype("float64")
    frame.attrs["units"] = {column: units[column] for column in columns if column in units}
    return frame


def write_csv(frame, path, units_row=True):
    """Writes a frame as CSV (UTF-8), with a second line of units from
    frame.attrs["units"] when units_row; written whole or not at all."""
    path = _pathlib.Path(_os.fspath(path))
    temporary = path.with_name(path.name + ".part")
    units = frame.attrs.get("units", {})
    with open(temporary, "w", newline="", encoding="utf-8") as out:
        frame.iloc[:0].to_csv(out, index=False)
        if units_row:
            import csv
            csv.writer(out).writerow([units.get(column, "") for column in frame.columns])
        frame.to_csv(out, index=False, header=False)
    temporary.replace(path)
    return path
