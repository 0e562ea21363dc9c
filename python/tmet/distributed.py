"""Jobs evaluated on a Dask cluster (dask.distributed): a folder of job
files, a list of them, or curves held in memory, spread over the cluster's
workers in chunks, each worker running tmet as a local run does; the rows
gathered into the DataFrame results_frame() makes of a local run, and
written as CSV when asked. A job that cannot be run, and a chunk whose task
failed (a worker lost), stay in the frame as rows with their reason.

    from dask.distributed import Client
    import tmet.distributed
    frame = tmet.distributed.evaluate_jobs("archive/jobs", Client("tcp://scheduler:8786"), csv="results.csv")

Job files are read by the workers: give paths they can reach (a shared
folder). Curves in memory travel with their chunk.
"""

from . import evaluate as _evaluate, job_list, run_job as _run_job, set_folder as _set_folder
from .frame import frame_of_rows as _frame_of_rows, result_row as _result_row, write_csv as _write_csv
from .result import Failure as _Failure

__all__ = ["evaluate_jobs", "job_list"]


def _job_name(job):
    return job.get("name", "evaluate") if isinstance(job, dict) else str(job)


def _run_one(job, search):
    """One job's row: a job file run as run_job() runs it, or a dict of
    evaluate()'s arguments; whatever it raises becomes its Failure."""
    try:
        if isinstance(job, dict):
            result = _evaluate(**{"search": search, **job})
        else:
            result = _run_job(job, search)
    except Exception as error:  # noqa: BLE001 - a job's fault stays with its job, it never stops the batch
        return _result_row(_Failure.of(_job_name(job), error))
    return _result_row(result)


def _run_chunk(jobs, search, folder):
    """What a worker does with a chunk: each job's row, in order."""
    if folder is not None:
        _set_folder(folder)
    return [_run_one(job, search) for job in jobs]


def evaluate_jobs(jobs, client, search="fast", chunk=50, folder=None, csv=None):
    """Evaluates jobs on the cluster of client (a dask.distributed Client,
    or a scheduler's address such as "tcp://scheduler:8786") and returns their frame, one row per job in the order given, equal to
    tmet.run_jobs(jobs, frame=True) of the same job files.

    jobs: a folder, a list of job file paths, or dicts of evaluate()'s
    arguments (load, extension, method, specimen, settings, name, ...).
    chunk: jobs per task. folder: the settings folder the workers use
    (tmet.set_folder), by default their own. csv: a path to write the frame
    to (write_csv: a units row under the names)."""
    if isinstance(client, str):
        from dask.distributed import Client
        with Client(client) as connected:
            return evaluate_jobs(jobs, connected, search, chunk, folder, csv)
    jobs = job_list(jobs)
    chunks = [jobs[k:k + chunk] for k in range(0, len(jobs), max(1, chunk))]
    futures = client.map(_run_chunk, chunks, search=search, folder=folder, pure=False)
    rows = []
    for part, future in zip(chunks, futures):
        try:
            rows.extend(future.result())
        except Exception as error:  # noqa: BLE001 - the task failed: its jobs stay, with the reason
            reason = f"the task of its chunk failed on the cluster: {type(error).__name__}: {error}"
            rows.extend(_result_row(_Failure(_job_name(job), "cluster", reason)) for job in part)
    frame = _frame_of_rows(rows)
    if csv is not None:
        _write_csv(frame, csv)
    return frame
