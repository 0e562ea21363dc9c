# The types of tmet.frame.
import os
import pathlib
from typing import Any, Iterable, Union

import pandas

from .result import Failure, Result

SPECIMEN_FIELDS: tuple[str, ...]

def result_row(item: Union[Result, Failure]) -> tuple[dict[str, Any], dict[str, str]]: ...
def frame_of_rows(rows_and_units: Iterable[tuple[dict[str, Any], dict[str, str]]]) -> pandas.DataFrame: ...
def results_frame(results: Iterable[Union[Result, Failure]]) -> pandas.DataFrame: ...
def write_csv(frame: pandas.DataFrame, path: Union[str, os.PathLike[str]], units_row: bool = ...) -> pathlib.Path: ...
