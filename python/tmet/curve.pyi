# The types of tmet.curve.
import os
from typing import Any, Optional, Union

import numpy
import numpy.typing
import pandas

class Curve:
    path: str
    channels: dict[str, numpy.typing.NDArray[numpy.float64]]
    units: dict[str, str]
    metadata: list[str]
    load: str
    extension: str
    def __init__(self, path: str, channels: dict[str, Any], units: dict[str, str] = ...,
                 metadata: list[str] = ..., load: str = ..., extension: str = ...) -> None: ...
    @property
    def names(self) -> list[str]: ...
    def __getitem__(self, name: str) -> numpy.typing.NDArray[numpy.float64]: ...
    def arrays(self, load: Optional[str] = ..., extension: Optional[str] = ...
               ) -> tuple[numpy.typing.NDArray[numpy.float64], numpy.typing.NDArray[numpy.float64]]: ...
    def frame(self) -> pandas.DataFrame: ...

def read_curve(path: Union[str, os.PathLike[str]], load: Optional[str] = ..., extension: Optional[str] = ...,
               load_unit: str = ..., extension_unit: str = ..., sheet: Optional[str] = ...,
               gauge: Optional[float] = ..., area: Optional[float] = ...) -> Curve: ...
