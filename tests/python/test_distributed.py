"""tmet.distributed on a Dask LocalCluster: a thousand generated jobs give the
frame of the local run, and a broken job is a row with its reason."""

import json

import pandas

import tmet
import tmet.distributed
from conftest import EXAMPLES, generated_tensile_curve

from dask import distributed  # python3-distributed, installed by scripts/install-deps


def write_jobs(folder, count):
    """count job files without a settings block (the configured settings
    apply), each a closed-form curve with its own modulus, yield and
    strength, on a specimen of its own size; and one broken job."""
    paths = []
    for k in range(count):
        modulus, yield_mpa, strength = 180 + k % 41, 250 + k % 53, 420 + k % 61
        area = 4.0 + k % 7
        load, extension = generated_tensile_curve(modulus, yield_mpa, strength, area=area, rows=200)
        (folder / f"job{k:04}.csv").write_text(
            "负荷,变形\n" + "".join(f"{f!r},{x!r}\n" for f, x in zip(load, extension)), encoding="utf-8")
        path = folder / f"job{k:04}.json"
        path.write_text(json.dumps({"method": "拉伸试验", "curve": f"job{k:04}.csv",
                                    "specimen": {"shape": "矩形", "a": area, "b": 1, "gauge": 50}},
                                   ensure_ascii=False), encoding="utf-8")
        paths.append(path)
    broken = folder / "job0500b.json"
    broken.write_text(json.dumps({"method": "拉伸试验", "curve": "missing.csv"}), encoding="utf-8")
    return sorted(paths + [broken])


def test_a_local_cluster_gives_the_frame_of_the_local_run(tmp_path, settings_folder):
    jobs = tmp_path / "jobs"
    jobs.mkdir()
    paths = write_jobs(jobs, 1000)
    tmet.configure("tensile", {"outputs": ["Fb", "σb", "E"], "specified": [], "total": "不输出",
                               "elastic": [10, 40], "yield": "auto"})
    local = tmet.run_jobs(jobs, frame=True)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=":0") \
            as cluster, distributed.Client(cluster) as client:
        frame = tmet.distributed.evaluate_jobs(jobs, client, chunk=100, folder=str(settings_folder),
                                               csv=tmp_path / "results.csv")
    pandas.testing.assert_frame_equal(frame, local)
    assert len(frame) == 1001 and list(frame["job"]) == [str(path) for path in paths]
    broken = frame[~frame["ok"]]
    assert list(broken["job"]) == [str(jobs / "job0500b.json")]
    assert "missing.csv" in broken["error"].iloc[0] and broken["error_kind"].iloc[0] == "input"
    good = frame[frame["ok"]]
    assert (good["status"] == 0).all() and good["σb"].notna().all()
    back = pandas.read_csv(tmp_path / "results.csv", skiprows=[1], keep_default_na=False, na_values=[""])
    assert len(back) == 1001 and back["σb"].equals(frame["σb"])


def test_curves_in_memory_travel_with_their_chunk(settings_folder):
    settings = {"outputs": ["Fb", "σb"], "specified": [], "total": "不输出", "elastic": [10, 40], "yield": "auto"}
    specimen = {"shape": "矩形", "a": 5, "b": 1, "gauge": 50}
    jobs = [{"load": load, "extension": extension, "specimen": specimen, "settings": settings, "name": f"c{k}"}
            for k, (load, extension) in enumerate(generated_tensile_curve(200, 300, 440 + k, area=5.0)
                                                  for k in range(4))]
    jobs.append({"load": [0, 1e39], "extension": [0, 1], "name": "far"})
    with distributed.Client(processes=False, n_workers=1, threads_per_worker=2, dashboard_address=":0") as client:
        frame = tmet.distributed.evaluate_jobs(jobs, client, chunk=2)
    local = tmet.results_frame([tmet.evaluate(**job) for job in jobs[:4]])
    pandas.testing.assert_frame_equal(frame.iloc[:4], local)
    assert frame.loc[4, "job"] == "far" and "beyond the 32-bit float range" in frame.loc[4, "error"]


def test_a_chunk_whose_task_fails_keeps_its_jobs_with_the_reason(monkeypatch, settings_folder):
    jobs = [EXAMPLES / "steel_yield.json", EXAMPLES / "alloy_rp02.json", EXAMPLES / "compression.json"]
    run_chunk = tmet.distributed._run_chunk

    def lost_with_the_second_chunk(chunk, search, folder):  # the worker of that task is lost
        if str(EXAMPLES / "compression.json") in map(str, chunk):
            raise OSError("the worker was lost")
        return run_chunk(chunk, search, folder)

    monkeypatch.setattr(tmet.distributed, "_run_chunk", lost_with_the_second_chunk)
    with distributed.Client(processes=False, n_workers=1, threads_per_worker=1, dashboard_address=":0") as client:
        frame = tmet.distributed.evaluate_jobs(jobs, client, chunk=2)
    assert list(frame["job"]) == [str(job) for job in jobs] and list(frame["ok"]) == [True, True, False]
    assert frame.loc[2, "error_kind"] == "cluster"
    assert frame.loc[2, "error"] == "the task of its chunk failed on the cluster: OSError: the worker was lost"
    assert frame.loc[0, "Fb"] == 33.772
