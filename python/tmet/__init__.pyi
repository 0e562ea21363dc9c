# The types of the package tmet (its functions are in __init__.py).
import os
from typing import Any, Iterable, Mapping, Optional, Sequence, Union

import numpy.typing

from .errors import ComponentError as ComponentError, Error as Error, InputError as InputError
from .result import (ElasticLine as ElasticLine, Result as Result, ResultValue as ResultValue,
                     StandardEvaluation as StandardEvaluation, StandardQuantity as StandardQuantity)

__version__: str

_Curve = numpy.typing.ArrayLike
_Method = Union[str, int]
_Block = Mapping[str, Any]

def evaluate(load: _Curve, extension: _Curve, method: _Method = ..., specimen: Optional[_Block] = ...,
             settings: Optional[_Block] = ..., marks: Optional[_Block] = ..., search: str = ..., name: str = ...,
             channels: Optional[Sequence[str]] = ..., standard: Optional[_Block] = ...) -> Result: ...
def evaluate_many(curves: Iterable[Union[tuple[_Curve, _Curve], Mapping[str, Any]]], method: _Method = ...,
                  specimen: Optional[_Block] = ..., settings: Optional[_Block] = ..., marks: Optional[_Block] = ...,
                  search: str = ..., channels: Optional[Sequence[str]] = ..., standard: Optional[_Block] = ...,
                  threads: Optional[int] = ...) -> list[Result]: ...
def run_job(path: Union[str, os.PathLike[str]], search: str = ...) -> Result: ...
def configure(method: _Method, settings: _Block) -> str: ...
def methods() -> list[str]: ...
def status_meaning(code: int) -> str: ...
def settings_file() -> str: ...
def set_folder(folder: Union[str, os.PathLike[str]]) -> None: ...
