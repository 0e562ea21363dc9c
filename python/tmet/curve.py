"""Curves read from files by the job library's reader, the one `tmet run`
reads a job's curve with (a machine's export as written: metadata lines, a
units row, quoting, UTF-16 or GBK text, .xlsx sheets), and the curves
evaluate() takes from a Curve or a DataFrame by column name."""

import os as _os
from dataclasses import dataclass, field

from . import _tmet
from .errors import InputError

__all__ = ["Curve", "read_curve"]

_LOAD, _DEFORMATION = "负荷", "变形"


@dataclass(eq=False)
class Curve:
    """A curve file as read: channels {name: values} in the file's order
    (the component's 32-bit values as float64), their units ({name: unit}:
    "N" and "mm" for the load and extension channels read, converted; ""
    for the others, as written) and the test's metadata lines the file holds,
    as written. load and extension name the channels an evaluation takes
    (by default those asked for, else "负荷" and "变形", else the first two)."""
    path: str
    channels: dict
    units: dict = field(default_factory=dict)
    metadata: list = field(default_factory=list)
    load: str = ""
    extension: str = ""

    @property
    def names(self):
        return list(self.channels)

    def __getitem__(self, name):
        return self.channels[name]

    def arrays(self, load=None, extension=None):
        """(load, extension) values of the named channels (default: the curve's)."""
        return self._channel(load or self.load), self._channel(extension or self.extension)

    def _channel(self, name):
        if name not in self.channels:
            raise InputError(f'no channel "{name}"; the curve has {", ".join(self.channels)}', self.path)
        return self.channels[name]

    def frame(self):
        """The channels as a DataFrame, units in attrs["units"], the metadata lines in attrs["metadata"]."""
        import pandas
        frame = pandas.DataFrame(self.channels)
        frame.attrs["units"] = dict(self.units)
        frame.attrs["metadata"] = list(self.metadata)
        return frame

    def __eq__(self, other):
        import numpy
        return isinstance(other, Curve) and list(self.channels) == list(other.channels) and \
            all(numpy.array_equal(self.channels[n], other.channels[n]) for n in self.channels) and \
            (self.path, self.units, self.metadata, self.load, self.extension) == \
            (other.path, other.units, other.metadata, other.load, other.extension)


def read_curve(path, load=None, extension=None, load_unit="", extension_unit="", sheet=None, gauge=None,
               area=None):
    """Reads a curve file as a job's curve is read (docs/job-format.md): a
    plain CSV of channels, or a machine's export as it wrote it. load and
    extension name the load and deformation channels (a name of the names
    row or a column number from 1, "3"); they are converted to N and mm from
    load_unit and extension_unit, else the file's units row or the unit in
    the name ("Load (kN)"). gauge (mm) turns a strain channel into an
    extension, area (mm²) a stress channel into a load; sheet names the
    sheet of an .xlsx workbook. Raises InputError naming the file, the line
    and the problem."""
    path = _os.fspath(path)
    channels, metadata, load_name, extension_name = _tmet.read_curve(
        path, str(load or ""), load_unit, str(extension or ""), extension_unit, sheet,
        None if gauge is None else float(gauge), None if area is None else float(area))
    channels = dict(channels)
    names = list(channels)
    units = {name: "" for name in names}
    for name, unit in ((load_name, "N"), (extension_name, "mm")):
        if name is not None:
            units[name] = unit
    curve = Curve(path, channels, units=units, metadata=list(metadata))
    curve.load = load_name or (_LOAD if _LOAD in channels else names[0])
    curve.extension = extension_name or (_DEFORMATION if _DEFORMATION in channels else
                                         names[min(1, len(names) - 1)])
    curve.arrays()  # the channels named are there
    return curve


def curve_arrays(data, extension, columns, name):
    """What evaluate() was given as (load, extension, labels, metadata
    lines): two arrays, a Curve (its channels, or those named in columns) or
    a DataFrame (the columns named, by default "负荷" and "变形"; its
    attrs["labels"] and attrs["metadata"])."""
    if isinstance(data, Curve):
        load, extension_values = data.arrays(*(columns or (None, None)))
        return load, extension_values, {}, list(data.metadata)
    if extension is None and hasattr(data, "columns"):
        load_column, extension_column = columns or (_LOAD, _DEFORMATION)
        missing = [c for c in (load_column, extension_column) if c not in data.columns]
        if missing:
            raise InputError(f'no column "{missing[0]}"; the frame has {", ".join(map(str, data.columns))}', name)
        return (data[load_column].to_numpy(), data[extension_column].to_numpy(), dict(data.attrs.get("labels", {})),
                list(data.attrs.get("metadata", [])))
    if extension is None:
        raise InputError("give the extension beside the load, or a Curve or a DataFrame with columns", name)
    return data, extension, {}, None
