"""The C interface through ctypes: the same output object as `tmet run --json`."""

import ctypes
import errno
import json
import os
import subprocess
import sys

import pytest

from conftest import EXAMPLES, read_example_curve, tmet_run_json


class Value(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("number", ctypes.c_double), ("text", ctypes.c_char_p)]


@pytest.fixture
def library():
    c = ctypes.CDLL(os.environ["TMET_C_LIBRARY"])
    c.tmet_last_error.restype = ctypes.c_char_p
    return c


# The examples as they are, and the steel without the lengths after fracture:
# then its elongation after fracture is not calculated, null with its reason.
@pytest.mark.parametrize("job_name, without", [("steel_yield", ()), ("alloy_rp02", ()), ("compression", ()),
                                               ("steel_yield", ("l0", "lu"))])
def test_c_interface_answers_as_tmet_run(library, settings_folder, tmp_path, job_name, without):
    job = EXAMPLES / f"{job_name}.json"
    fields = json.loads(job.read_text(encoding="utf-8"))
    if without:
        for name in without:
            del fields["specimen"][name]
        job = tmp_path / f"{job_name}.json"
        job.write_text(json.dumps({**fields, "curve": str(EXAMPLES / fields["curve"])}, ensure_ascii=False),
                       encoding="utf-8")
    expected = tmet_run_json(job, settings_folder)
    if without:
        assert [r["why"] for r in expected["results"] if r["value"] is None] == \
            ["not calculated: the specimen gives no l0 and lu"]
    load, extension = read_example_curve(EXAMPLES / fields["curve"])
    rows = len(load)
    specimen = (Value * 9)()
    names = ["shape", "a", "b", "gauge", "val4", "l0", "lu", "spare1", "spare2"]
    for k, name in enumerate(names):
        value = fields.get("specimen", {}).get(name)
        if isinstance(value, str):
            specimen[k] = Value(2, 0.0, value.encode())
        elif value is not None:
            specimen[k] = Value(1, float(value), None)

    component = ctypes.c_void_p()
    check = lambda code: code == 0 or pytest.fail(library.tmet_last_error().decode())
    check(library.tmet_set_folder(str(settings_folder).encode()))
    check(library.tmet_create(None, ctypes.byref(component)))
    try:
        check(library.tmet_select_method(component, fields["method"].encode()))
        check(library.tmet_apply_settings(component, json.dumps(fields["settings"]).encode()))
        doubles = ctypes.c_double * rows
        check(library.tmet_evaluate(component, doubles(*load), doubles(*extension), ctypes.c_size_t(rows),
                                    None, specimen))
        text = ctypes.c_char_p()
        check(library.tmet_outcome_json(component, ctypes.byref(text)))
        answered = json.loads(text.value.decode())
    finally:
        library.tmet_destroy(component)
        library.tmet_set_folder(None)
    assert answered["job"] == "evaluate"
    for key in expected:
        if key != "job":
            assert answered[key] == expected[key], key


def test_a_settings_file_that_cannot_be_saved_is_a_file_error_with_its_reason(library, settings_folder):
    settings = settings_folder / "tmet.ini"
    settings.write_bytes(b" " * 930)
    settings.chmod(0o444)
    component = ctypes.c_void_p()
    assert library.tmet_set_folder(str(settings_folder).encode()) == 0
    assert library.tmet_create(None, ctypes.byref(component)) == 0
    try:
        assert library.tmet_select_method(component, "拉伸试验".encode()) == 0
        code = library.tmet_apply_settings(component, json.dumps({"outputs": ["Fb"]}).encode())
        error = library.tmet_last_error().decode()
    finally:
        library.tmet_destroy(component)
        library.tmet_set_folder(None)
    assert code == 5  # TMET_ERROR_FILE
    assert f"{settings}: the settings could not be saved (cannot write {settings}: {os.strerror(errno.EACCES)})" \
        in error
    assert "tmet_set_folder" in error


# TMET_FOLDER, when set as libtmet_c is loaded, is the folder of the settings
# file, as for the tmet program; tmet_set_folder still wins. A process of its
# own, since the library reads the variable once, when it is loaded.
def test_the_c_interface_takes_tmet_folder_and_tells_its_version(tmp_path):
    script = (
        "import ctypes, os, sys\n"
        "c = ctypes.CDLL(os.environ['TMET_C_LIBRARY'])\n"
        "c.tmet_settings_file.restype = c.tmet_version.restype = ctypes.c_char_p\n"
        "print(c.tmet_version().decode())\n"
        "print(c.tmet_settings_file().decode())\n"
        "c.tmet_set_folder(sys.argv[1].encode())\n"
        "print(c.tmet_settings_file().decode())\n")
    chosen = tmp_path / "chosen"
    answer = subprocess.run([sys.executable, "-c", script, str(chosen)], capture_output=True, text=True, check=True,
                            env={**os.environ, "TMET_FOLDER": str(tmp_path)}).stdout.splitlines()
    version = subprocess.run([os.environ["TMET_PROGRAM"], "--version"], capture_output=True, text=True,
                             check=True).stdout.split()[1]
    assert answer == [version, str(tmp_path / "tmet.ini"), str(chosen / "tmet.ini")]
