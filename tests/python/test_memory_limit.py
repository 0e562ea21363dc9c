"""evaluate_many short of memory: run in a child interpreter whose address
space is limited (RLIMIT_AS) to what it uses plus a few mebibytes, on 200
threads. The interpreter must never be ended by a signal (an abort of the C
library or of the C++ runtime); each batch either answers every curve or
raises an out-of-memory error."""

import json
import pathlib
import subprocess
import sys

import pytest

CHILD = pathlib.Path(__file__).with_name("evaluate_under_limit.py")


@pytest.mark.parametrize("mebibytes", [8, 24, 48, 96, 160, 224])
def test_evaluate_many_short_of_memory_fails_the_batch_and_the_interpreter_lives_on(mebibytes, tmp_path):
    done = subprocess.run([sys.executable, "-B", str(CHILD), str(mebibytes), str(tmp_path)], capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stderr[-2000:]
    answer = json.loads(done.stdout.splitlines()[-1])
    if "error" in answer:
        assert answer in ({"error": "ComponentError", "kind": "out of memory", "message": "out of memory"},
                          {"error": "MemoryError"})
    else:
        # The curve rises to 300 MPa + 1000 MPa × 0.15 at its end, on 5 mm².
        assert answer["statuses"] == [0] and answer["strength"] == pytest.approx(450, abs=0.1)
