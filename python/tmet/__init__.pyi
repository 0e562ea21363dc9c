# The types of the package tmet (its functions are in __init__.py).
import os
from typing import Any, Iterable, Literal, Mapping, Optional, Sequence, Union, overload

import numpy.typing
import pandas

from .curve import Curve as Curve, read_curve as read_curve
from .errors import ComponentError as ComponentError, Error as Error, InputError as InputError
from .errors import SettingsFileError as SettingsFileError
from .frame import results_frame as results_frame, write_csv as write_csv
from .result import (ElasticLine as ElasticLine, Failure as Failure, Result as Result, ResultValue as ResultValue,
                     StandardEvaluation as StandardEvaluation, StandardQuantity as StandardQuantity)

__version__: str

_Curve = numpy.typing.ArrayLike
_Method = Union[str, int]
_Block = Mapping[str, Any]
_Path = Union[str, os.PathLike[str]]

def evaluate(load: Union[_Curve, Curve, pandas.DataFrame], extension: Optional[_Curve] = ..., method: _Method = ...,
             specimen: Optional[_Block] = ..., settings: Optional[_Block] = ..., marks: Optional[_Block] = ...,
             search: str = ..., name: str = ..., channels: Optional[Sequence[str]] = ...,
             standard: Optional[_Block] = ..., columns: Optional[tuple[str, str]] = ...,
             labels: Optional[Mapping[str, Any]] = ...) -> Result: ...
@overload
def evaluate_many(curves: Iterable[Union[tuple[_Curve, _Curve], Curve, Mapping[str, Any]]], method: _Method = ...,
                  specimen: Optional[_Block] = ..., settings: Optional[_Block] = ..., marks: Optional[_Block] = ...,
                  search: str = ..., channels: Optional[Sequence[str]] = ..., standard: Optional[_Block] = ...,
                  threads: Optional[int] = ..., frame: Literal[False] = ...) -> list[Result]: ...
@overload
def evaluate_many(curves: Iterable[Union[tuple[_Curve, _Curve], Curve, Mapping[str, Any]]], method: _Method = ...,
                  specimen: Optional[_Block] = ..., settings: Optional[_Block] = ..., marks: Optional[_Block] = ...,
                  search: str = ..., channels: Optional[Sequence[str]] = ..., standard: Optional[_Block] = ...,
                  threads: Optional[int] = ..., *, frame: Literal[True]) -> pandas.DataFrame: ...
def run_job(path: _Path, search: str = ..., labels: Optional[Mapping[str, Any]] = ...) -> Result: ...
def job_list(jobs: Union[_Path, Iterable[Any]]) -> list[Any]: ...
@overload
def run_jobs(jobs: Union[_Path, Iterable[_Path]], search: str = ..., threads: Optional[int] = ...,
             frame: Literal[False] = ...) -> list[Union[Result, Failure]]: ...
@overload
def run_jobs(jobs: Union[_Path, Iterable[_Path]], search: str = ..., threads: Optional[int] = ..., *,
             frame: Literal[True]) -> pandas.DataFrame: ...
def configure(method: _Method, settings: _Block) -> str: ...
def methods() -> list[str]: ...
def status_meaning(code: int) -> str: ...
def settings_file() -> str: ...
def set_folder(folder: _Path) -> None: ...
