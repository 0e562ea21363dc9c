# The types of tmet.distributed.
import os
from typing import Any, Iterable, Optional, Union

import pandas

def job_list(jobs: Union[str, os.PathLike[str], Iterable[Any]]) -> list[Any]: ...
def evaluate_jobs(jobs: Union[str, os.PathLike[str], Iterable[Any]], client: Any, search: str = ..., chunk: int = ...,
                  folder: Optional[str] = ..., csv: Optional[Union[str, os.PathLike[str]]] = ...) -> pandas.DataFrame: ...
