"""The choices of the module's settings as enums. Every setting takes a member, its value or
its name (any case: "registration", "PACKET") and reads back as a member."""

from __future__ import annotations

import enum
from typing import TypeVar, Union

__all__ = ["ClockSource", "Direction", "Edge", "EndState", "ExchangeMode", "Frequency",
           "Group", "PeriodRange", "StartSource", "SubMode", "choice", "known"]


class Direction(enum.IntEnum):
    """The directions of universal mode, as the driver numbers them."""
    REGISTRATION = 1
    FORMING = 2
    BOTH = 3


class ExchangeMode(enum.IntEnum):
    """The exchange mode of a direction (set_mode)."""
    SINGLE = 1
    PACKET = 2
    CONTINUOUS = 4


class ClockSource(enum.IntEnum):
    """The generator's clock."""
    INTERNAL = 0
    EXTERNAL = 1


class Edge(enum.IntEnum):
    """The clock edge a period begins on."""
    FALLING = 0
    RISING = 1


class PeriodRange(enum.IntEnum):
    """The generator's period range: FINE 30 ns .. 327.68 us in 5 ns steps, COARSE 7.68 us ..
    83.88608 ms in 1.28 us steps, AUTO both."""
    FINE = 0
    COARSE = 1
    AUTO = 2


class StartSource(enum.IntEnum):
    """What starts an armed run."""
    PROGRAM = 0
    CODE = 1
    EXTERNAL = 2
    CODE_AND_EXTERNAL = 3


class EndState(enum.IntEnum):
    """What the channels do after a forming run."""
    LAST_STATE = 0
    Z_STATE = 1


class SubMode(enum.IntEnum):
    """The video output sub-mode (picture channel) and the output frame family it outputs:
    WIDE_FIELD "Urs...", NARROW_FIELD "Uru...", FRAGMENTARY "Urf..."."""
    WIDE_FIELD = 0
    NARROW_FIELD = 1
    FRAGMENTARY = 2


class Frequency(enum.IntEnum):
    """The video reception frequency: KHZ_1 (1 kHz, frames "mbk%04d.ik8") or MHZ_1_875
    (1.875 MHz, frames "mbk%04d.ik15")."""
    KHZ_1 = 0
    MHZ_1_875 = 1


class Group(enum.IntEnum):
    """The two sides of video mode, as the driver numbers them (status groups)."""
    RECEPTION = 1
    OUTPUT = 2


E = TypeVar("E", bound=enum.IntEnum)
Choice = Union[enum.IntEnum, int, str]


def choice(kind: type[E], value: object, what: str) -> E:
    """value as a member of kind: a member, its value or its name (any case). ValueError for
    a value or name kind does not have, TypeError for anything else (bool included)."""
    names = ", ".join(f"{m.name} ({m.value})" for m in kind)
    if isinstance(value, kind):
        return value
    if isinstance(value, str):
        member = kind.__members__.get(value.strip().upper().replace("-", "_").replace(" ", "_"))
        if member is None:
            raise ValueError(f"{what} must be one of {names}, not {value!r}")
        return member
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be a {kind.__name__}, its value or its name, "
                        f"not {value!r}")
    try:
        return kind(value)
    except ValueError:
        raise ValueError(f"{what} must be one of {names}, not {value!r}") from None


def known(kind: type[E], value: int) -> E | int | None:
    """A value the module reported: None for its "unknown" marker (-1 or 0xFFFF), a member
    of kind, or the bare number when kind has no such member."""
    if value in (-1, 0xFFFF):
        return None
    try:
        return kind(value)
    except ValueError:
        return value
