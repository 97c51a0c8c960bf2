"""The clock that waits run on: real time, or the simulator's virtual clock once a script
asked for it (kru.sim.use_virtual_clock), so that a wait then advances the simulation."""

from __future__ import annotations

import time
from typing import Callable

from . import _kru


class RealClock:
    """Monotonic time; waiting sleeps."""
    now: Callable[[], float] = staticmethod(time.monotonic)
    sleep: Callable[[float], None] = staticmethod(time.sleep)


class VirtualClock:
    """The simulator's clock; waiting advances it."""
    now: Callable[[], float] = staticmethod(_kru.sim.now)
    sleep: Callable[[float], None] = staticmethod(_kru.sim.advance_clock)


current: RealClock | VirtualClock = RealClock()
