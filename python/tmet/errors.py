"""The exceptions of tmet: every one carries the component's error kind."""


class Error(Exception):
    """A job or an evaluation that could not be run.

    kind: "input" for bad input (a field of the job, a setting the dialog
    refuses, a curve value beyond the 32-bit float range), otherwise the
    component's run-time fault ("overflow", "division by zero",
    "subscript out of range", "type mismatch", "file error",
    "out of memory", "internal error").
    file: the job file, or the item of the call the error is about.
    """

    def __init__(self, message, file="", kind="input"):
        super().__init__(f"{file}: {message}" if file else message)
        self.message = message
        self.file = file
        self.kind = kind

    def __reduce__(self):  # pickled with its fields, so that it crosses a process pool whole
        return type(self), (self.message, self.file, self.kind)


class InputError(Error, ValueError):
    """The job or the arguments are wrong; kind is "input"."""


class ComponentError(Error):
    """A component method failed with a run-time fault; kind names it."""


class SettingsFileError(ComponentError, OSError):
    """The settings file tmet.ini could not be saved; kind is "file error",
    file is its path and the message the system's reason. tmet.set_folder()
    (or TMET_FOLDER) puts the file in another folder."""
