"""The clock that waits run on: real time, or the simulator's virtual clock once a script
asked for it (kru.sim.use_virtual_clock), so that a wait then advances the simulation."""

import time

from . import _kru


class RealClock:
    """Monotonic time; waiting sleeps."""
    now = staticmethod(time.monotonic)
    sleep = staticmethod(time.sleep)


class VirtualClock:
    """The simulator's clock; waiting advances it."""
    now = staticmethod(_kru.sim.now)
    sleep = staticmethod(_kru.sim.advance_clock)


current = RealClock()
