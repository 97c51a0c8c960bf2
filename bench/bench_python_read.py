#!/usr/bin/env python3
"""Reading the whole registration RAM (2,097,152 periods, 16 MiB) into numpy through the kru
package, beside a memcpy of the same 16 MiB measured in the same run, as a ratio.

    PYTHONPATH=build/python python3 bench/bench_python_read.py

Both sides get a new array each time (read_data() returns one; the limit allocates one and
copies into it), and again into an array they reuse (read_data(out=...) and numpy.copyto).
Each figure is the best of its repetitions. Goal: at most 1.5.
"""

import time

import numpy as np

import kru

REPEATS = 30
GOAL = 1.5


def best(action):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    periods = kru.RAM_PERIODS
    source = np.random.default_rng(1).integers(0, 2**63, size=periods, dtype=np.uint64)
    reused = np.empty_like(source)
    reused[:] = 1
    with kru.open() as m:
        m.registration.write_data(source)  # the RAM holds real data, not untouched pages
        assert np.array_equal(m.registration.read_data(), source)
        figures = {
            "read_data() into a new array": best(lambda: m.registration.read_data()),
            "memcpy into a new array": best(lambda: np.copyto(np.empty_like(source), source)),
            "read_data(out=) into one array": best(lambda: m.registration.read_data(out=reused)),
            "memcpy into one array": best(lambda: np.copyto(reused, source)),
        }
    mib = periods * 8 / 2**20
    for name, seconds in figures.items():
        print(f"{name:34s} {seconds * 1e3:8.3f} ms  {mib / seconds:8.0f} MiB/s")
    for what, limit in (("read_data() into a new array", "memcpy into a new array"),
                        ("read_data(out=) into one array", "memcpy into one array")):
        ratio = figures[what] / figures[limit]
        print(f"{what} / {limit}: {ratio:.3f} (at most {GOAL}){'' if ratio <= GOAL else '  ** above the goal **'}")


if __name__ == "__main__":
    main()
