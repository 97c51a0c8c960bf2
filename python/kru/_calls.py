"""The one rule of every driver call: a negative status raises, a positive one warns."""

import warnings

from . import _kru
from .errors import BusError, DriverError, DriverWarning


def status_text(handle, status):
    """The driver's own text of status."""
    return _kru.error_message(handle, status)[1]


def check(function, status, handle=0):
    """Raises DriverError (BusError for the bus error) for a negative status; warns for a
    positive one."""
    if status < 0:
        kind = BusError if status == _kru.ERROR_BUS else DriverError
        raise kind(status, _kru.status_name(status), status_text(handle, status), function)
    if status > 0:
        warnings.warn(
            DriverWarning(f"{function}: {status_text(handle, status)} [{_kru.status_name(status)}]"),
            stacklevel=3)


def call(function, *args, handle=0):
    """Calls _kru.<function>(*args) and checks its status; returns the call's results:
    None, the one result, or a tuple of them."""
    result = getattr(_kru, function)(*args)
    if isinstance(result, tuple):
        status, rest = result[0], result[1:]
    else:
        status, rest = result, ()
    check(function, status, handle)
    if not rest:
        return None
    return rest[0] if len(rest) == 1 else rest
