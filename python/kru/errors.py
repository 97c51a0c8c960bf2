"""The exceptions and the warning of the kru package: every error derives from kru.Error, and
every one survives pickling (a test runner may send it to another process)."""

from __future__ import annotations

from typing import Any


def _rebuild(kind: type[Error], args: tuple[Any, ...], state: dict[str, Any]) -> Error:
    error = kind.__new__(kind)
    Exception.__init__(error, *args)
    error.__dict__.update(state)
    if isinstance(error, FileError):
        error._set_system_fields()
    return error


class Error(Exception):
    """The base of every error the kru package raises of its own."""

    def __reduce__(self) -> tuple[Any, ...]:
        return (_rebuild, (type(self), self.args, dict(self.__dict__)))


class DriverError(Error):
    """A driver or VISA call returned a negative status.

    Attributes: status (the 32-bit status as a signed int), name (its name in the driver's
    header, such as "KRUDRV_ERROR_FLAG"; '' when it has none), text (the module's own text
    of the status) and function (the call that returned it). The message is
    "function: text [name]", so that a script can match on the name.
    """

    def __init__(self, status: int, name: str, text: str, function: str) -> None:
        self.status = status
        self.name = name
        self.text = text
        self.function = function
        super().__init__(f"{function}: {text} [{name or hex(status & 0xFFFFFFFF)}]")


class BusError(DriverError):
    """The VISA bus error: the module no longer answers. The session is closed."""

    def __init__(self, status: int, name: str, text: str, function: str) -> None:
        super().__init__(status, name, text, function)
        self.args = (f"{function}: bus error, the module no longer answers: {text} "
                     f"[{name}]",)


class DriverWarning(UserWarning):
    """A driver call returned a positive status (a warning); the call did its work."""


class FileError(Error, OSError):
    """A file could not be opened, read or written.

    Attributes: path, status (the program's name of the failure, such as "OpenFailed"),
    text (the program's own message), and errno and strerror where the system gave them
    (None otherwise). The message is "path: text [status]" with the system's text after it.
    """

    def __init__(self, text: str, path: str = "", status: str = "", errno: int | None = None,
                 strerror: str | None = None) -> None:
        message = f"{path}: {text}" if path else text
        if status:
            message += f" [{status}]"
        if strerror:
            message += f" ({strerror})"
        Exception.__init__(self, message)
        self.text = text
        self.path = path
        self.status = status
        self.system_errno = errno
        self.system_text = strerror
        self._set_system_fields()

    def _set_system_fields(self) -> None:
        """OSError's own errno, strerror and filename, from the error's state."""
        fields: Any = self
        fields.errno, fields.strerror = self.system_errno, self.system_text
        fields.filename = self.path or None

    def __str__(self) -> str:
        return str(self.args[0])


class FileFormatError(Error, ValueError):
    """A file's contents are refused. Attributes: path, status (the program's name of the
    refusal, such as "BadData") and text (the program's own message)."""

    def __init__(self, text: str, path: str = "", status: str = "") -> None:
        message = f"{path}: {text}" if path else text
        if status:
            message += f" [{status}]"
        super().__init__(message)
        self.text = text
        self.path = path
        self.status = status
