"""The one rule of every driver call: a negative status raises, a positive one warns."""

from __future__ import annotations

import warnings
from typing import Any

from . import _kru
from .errors import BusError, DriverError, DriverWarning


def status_text(handle: int, status: int) -> str:
    """The driver's own text of status."""
    text: str = _kru.error_message(handle, status)[1]
    return text


def check(function: str, status: int, handle: int = 0) -> None:
    """Raises DriverError (BusError for the bus error) for a negative status; warns for a
    positive one."""
    if status < 0:
        kind = BusError if status == _kru.ERROR_BUS else DriverError
        raise kind(status, _kru.status_name(status), status_text(handle, status), function)
    if status > 0:
        warnings.warn(
            DriverWarning(f"{function}: {status_text(handle, status)} [{_kru.status_name(status)}]"),
            stacklevel=3)


def call(function: str, *args: Any, handle: int = 0) -> Any:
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
