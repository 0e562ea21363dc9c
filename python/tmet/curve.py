"""Curves read from files by the job library's reader (the one `tmet run`
reads a job's curve with), and the curves evaluate() takes from a Curve or
a DataFrame by column name."""

import os as _os
from dataclasses import dataclass, field

from . import _tmet
from .errors import InputError

__all__ = ["Curve", "read_curve"]

_LOAD, _DEFORMATION = "负荷", "变形"


@dataclass(eq=False)
class Curve:
    """A curve file as read: channels {name: values} in the file's order
    (the component's 32-bit values as float64), their units ({name: unit},
    "" where the file gives none) and the test's metadata the file holds
    ({field: text}). load and extension name the channels an evaluation
    takes (by default "负荷" and "变形", else the first two)."""
    path: str
    channels: dict
    units: dict = field(default_factory=dict)
    metadata: dict = field(default_factory=dict)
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
        """The channels as a DataFrame, units in attrs["units"], metadata in attrs["metadata"]."""
        import pandas
        frame = pandas.DataFrame(self.channels)
        frame.attrs["units"] = dict(self.units)
        frame.attrs["metadata"] = dict(self.metadata)
        return frame

    def __eq__(self, other):
        import numpy
        return isinstance(other, Curve) and list(self.channels) == list(other.channels) and \
            all(numpy.array_equal(self.channels[n], other.channels[n]) for n in self.channels) and \
            (self.path, self.units, self.metadata, self.load, self.extension) == \
            (other.path, other.units, other.metadata, other.load, other.extension)


def read_curve(path, load=None, extension=None):
    """Reads a curve file as a job's curve is read: channel names on the
    first line, one row of numbers per sample, "#" lines skipped (see
    docs/job-format.md). load and extension name the channels an evaluation
    of the Curve takes. Raises InputError naming the file and the line."""
    path = _os.fspath(path)
    channels = dict(_tmet.read_curve(path))
    names = list(channels)
    curve = Curve(path, channels, units={name: "" for name in names}, metadata={})
    curve.load = load or (_LOAD if _LOAD in channels else names[0])
    curve.extension = extension or (_DEFORMATION if _DEFORMATION in channels else names[min(1, len(names) - 1)])
    curve.arrays()  # the channels named are there
    return curve


def curve_arrays(data, extension, columns, name):
    """What evaluate() was given as (load, extension, labels): two arrays,
    a Curve (its channels, or those named in columns) or a DataFrame (the
    columns named, by default "负荷" and "变形")."""
    if isinstance(data, Curve):
        load, extension_values = data.arrays(*(columns or (None, None)))
        return load, extension_values, data.metadata
    if extension is None and hasattr(data, "columns"):
        load_column, extension_column = columns or (_LOAD, _DEFORMATION)
        missing = [c for c in (load_column, extension_column) if c not in data.columns]
        if missing:
            raise InputError(f'no column "{missing[0]}"; the frame has {", ".join(map(str, data.columns))}', name)
        return data[load_column].to_numpy(), data[extension_column].to_numpy(), dict(data.attrs.get("metadata", {}))
    if extension is None:
        raise InputError("give the extension beside the load, or a Curve or a DataFrame with columns", name)
    return data, extension, {}
