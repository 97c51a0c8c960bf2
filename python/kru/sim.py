"""The simulated VXI bus and КРЮ modules behind the driver, for testing a bench script
without a crate: the bus description in use, the journal of calls, fault injection and the
virtual clock. The embedded bus (a slot-0 controller and one universal module
VXI0::24::INSTR) is used unless KRU_SIM names a bus description file or load_bus() gives
one."""

from __future__ import annotations

import math
import numbers
from typing import Any, NamedTuple

from . import _clock, _kru
from ._paths import PathArgument, native_path
from .errors import FileFormatError

__all__ = ["Call", "MAX_CLOCK_STEP", "advance_clock", "clear_faults", "clear_journal",
           "inject_fault", "instruments", "journal", "journal_texts", "load_bus",
           "load_bus_file", "now", "personality", "reset", "use_default_bus",
           "use_virtual_clock"]

_sim: Any = _kru.sim
# The longest step of the virtual clock: what its nanosecond count holds, with room.
MAX_CLOCK_STEP = 1e9


class Call(NamedTuple):
    """One journal entry: the driver or VISA function, its arguments as text, and the status
    it returned."""
    function: str
    arguments: str
    status: int

    def __repr__(self) -> str:
        return f"Call({self.function}({self.arguments}) -> {self.status})"


def load_bus(text: str) -> None:
    """Replaces the bus with a description (the bus description format of the simulator's
    README). A malformed one raises FileFormatError with the simulator's message."""
    if not isinstance(text, str):
        raise TypeError(f"a bus description is a text, not {text!r}")
    if not _sim.load_bus(text, "<script>"):
        raise FileFormatError(_sim.last_description_error())


def load_bus_file(path: PathArgument) -> None:
    """Replaces the bus with the description in the file at path."""
    if not _sim.load_bus_file(native_path(path)):
        raise FileFormatError(_sim.last_description_error())


def use_default_bus() -> None:
    """Back to the embedded default bus."""
    _sim.use_default_bus()


def instruments() -> list[dict[str, Any]]:
    """The instruments on the bus, as dicts (resource, slot, mainframe, la, model,
    manufacturer, personality, kru)."""
    found: list[dict[str, Any]] = _sim.instruments()
    return found


def journal() -> list[Call]:
    """Every driver and VISA call since the last clear, in order, as Call tuples."""
    return [Call(*entry) for entry in _sim.journal()]


def journal_texts() -> list[str]:
    """The journal as "function(arguments)" texts."""
    return [f"{c.function}({c.arguments})" for c in journal()]


def clear_journal() -> None:
    """Empties the journal."""
    _sim.clear_journal()


def inject_fault(function: str, status: int, on_call: int = 0, resource: str = "") -> None:
    """Makes function ("*" for every call) return status: on every use (on_call 0) or on
    its on_call-th use from now (1, 2, ...); resource limits it to one instrument. A
    negative status (an error) makes the call do nothing; a positive one is a warning.
    Status 0 (success) is no fault and is refused (ValueError), as is on_call < 0."""
    if not isinstance(function, str) or not function or "\0" in function:
        raise ValueError(f"function must be a driver or VISA function name or '*', "
                         f"not {function!r}")
    if isinstance(status, bool) or not isinstance(status, numbers.Integral):
        raise TypeError(f"status must be an integer, not {status!r}")
    if status == 0 or not -2**31 <= status < 2**31:
        raise ValueError(f"status must be a negative (error) or positive (warning) 32-bit "
                         f"status, not {status}")
    if isinstance(on_call, bool) or not isinstance(on_call, numbers.Integral):
        raise TypeError(f"on_call must be an integer, not {on_call!r}")
    if not 0 <= on_call < 2**31:
        raise ValueError(f"on_call must be 0 (every use) or the number of the use, "
                         f"not {on_call}")
    if not isinstance(resource, str) or "\0" in resource:
        raise ValueError(f"resource must be a VISA resource name or '', not {resource!r}")
    _sim.inject_fault(function, int(status), int(on_call), resource)


def clear_faults() -> None:
    """Removes every injected fault."""
    _sim.clear_faults()


def use_virtual_clock() -> None:
    """Stops the simulator's clock: it moves only by advance_clock() and by the package's
    waits, which then advance it instead of sleeping."""
    _sim.use_virtual_clock()
    _clock.current = _clock.VirtualClock()


def advance_clock(seconds: float) -> None:
    """Moves the virtual clock on by seconds, 0 .. MAX_CLOCK_STEP (runs and frames progress
    with it)."""
    if isinstance(seconds, bool) or not isinstance(seconds, numbers.Real):
        raise TypeError(f"seconds must be a number, not {seconds!r}")
    if not math.isfinite(seconds) or not 0 <= seconds <= MAX_CLOCK_STEP:
        raise ValueError(f"a step of the clock must be 0 .. {MAX_CLOCK_STEP:g} seconds, "
                         f"not {seconds!r}")
    _sim.advance_clock(float(seconds))


def now() -> float:
    """The simulator's clock in seconds."""
    seconds: float = _sim.now()
    return seconds


def reset() -> None:
    """Back to the start: sessions closed, journal and faults cleared, the real clock, and
    the bus read again (KRU_SIM or the default)."""
    _sim.reset()
    _clock.current = _clock.RealClock()


def personality(resource: str) -> str:
    """'universal' or 'video': what the module at resource now is."""
    kind: str = _sim.personality(resource)
    return kind
