#!/usr/bin/env python3
"""Loopback check: forming drives a pattern on all 64 channels in three packets, registration
captures it over the loopback cable, and the words read back must equal the pattern laid out
as the packet table repeats it.

    PYTHONPATH=build/python python3 python/examples/loopback_check.py [RESOURCE]

Without a resource the first КРЮ module on the bus is used (the simulated one on a machine
without a crate). Exit status 0 when every period matched.
"""

import sys
from typing import Optional

import numpy as np
import numpy.typing as npt

import kru

PACKETS = [(40, 1), (24, 2), (16, 3)]  # (periods, cycles)
PERIOD = 1e-6


def expected_capture(pattern: npt.NDArray[np.uint64],
                     packets: list[tuple[int, int]]) -> npt.NDArray[np.uint64]:
    """What registration captures: each forming packet's periods, repeated cycles times."""
    parts, first = [], 0
    for periods, cycles in packets:
        parts.append(np.tile(pattern[first:first + periods], cycles))
        first += periods
    return np.concatenate(parts).astype(np.uint64)


def check(resource: Optional[str] = None) -> bool:
    rng = np.random.default_rng(2026)
    formed = sum(p for p, _ in PACKETS)
    pattern = rng.integers(0, 2**64, size=formed, dtype=np.uint64, endpoint=False)
    expected = expected_capture(pattern, PACKETS)
    with kru.open(resource, reset=True) as m:
        print(f"module {m.resource} ({m.personality}); driver {m.revision()[0]}")
        for direction in (m.registration, m.forming):
            direction.channels = range(1, 65)
            direction.exchange_mode = kru.PACKET
            direction.packets = PACKETS
            direction.set_generator(kru.INTERNAL, kru.RISING, kru.RANGE_AUTO, PERIOD)
            direction.start_source = kru.START_PROGRAM
            direction.stop_by_code = False
        m.forming.write_data(pattern)  # every channel driven
        m.arm()
        m.start()
        status = m.wait(timeout=10.0)
        got = m.registration.read_data(len(expected))
    ended = all("ended" in s.flags for s in status.values())
    mismatched = np.flatnonzero(got != expected)
    print(f"formed {formed} periods in {len(PACKETS)} packets {PACKETS}, period {PERIOD:g} s")
    print(f"registered {len(expected)} periods on 64 channels; run ended: {ended}")
    if len(mismatched):
        n = mismatched[0]
        print(f"FAILED: {len(mismatched)} periods differ, first at {n}: "
              f"{int(got[n]):016x} != {int(expected[n]):016x}")
        return False
    if not ended:
        print("FAILED: the run did not report its end")
        return False
    print("loopback check passed: every period matched")
    return True


if __name__ == "__main__":
    sys.exit(0 if check(sys.argv[1] if len(sys.argv) > 1 else None) else 1)
