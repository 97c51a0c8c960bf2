"""The exceptions and the warning of the kru package."""


class DriverError(Exception):
    """A driver or VISA call returned a negative status.

    Attributes: status (the 32-bit status as a signed int), name (its name in the driver's
    header, '' when it has none), text (the driver's own text of the status) and function
    (the call that returned it).
    """

    def __init__(self, status, name, text, function):
        self.status = status
        self.name = name
        self.text = text
        self.function = function
        super().__init__(f"{function}: {text} [{name or hex(status & 0xFFFFFFFF)}]")


class BusError(DriverError):
    """The VISA bus error: the module no longer answers. The session is closed."""

    def __init__(self, status, name, text, function):
        super().__init__(status, name, text, function)
        self.args = (f"{function}: bus error, the module no longer answers: {text}",)


class DriverWarning(UserWarning):
    """A driver call returned a positive status (a warning); the call did its work."""


class FileError(OSError):
    """A file could not be opened, read or written; the text is the program's message."""


class FileFormatError(ValueError):
    """A file's contents are refused; the text is the program's message."""
