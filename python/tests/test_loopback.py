"""Loopback regression: what forming drives, registration captures."""

import os
import subprocess
import sys

import numpy as np
import pytest

import kru

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "examples")
sys.path.insert(0, EXAMPLES)
import loopback_check  # noqa: E402

ALL = 2**64 - 1


def configure(m, packets, period=1e-6):
    for d in (m.registration, m.forming):
        d.channels = range(1, 65)
        d.exchange_mode = kru.PACKET
        d.packets = packets
        d.set_generator(kru.INTERNAL, kru.RISING, kru.RANGE_AUTO, period)
        d.start_source = kru.START_PROGRAM


def test_the_example_passes_on_the_simulated_module():
    result = subprocess.run([sys.executable, os.path.join(EXAMPLES, "loopback_check.py")],
                            capture_output=True, text=True, env=dict(os.environ))
    assert result.returncode == 0, result.stdout + result.stderr
    assert "every period matched" in result.stdout


@pytest.mark.parametrize("packets", [[(40, 1), (24, 2), (16, 3)], [(1, 1), (1, 5), (300, 1)]])
def test_three_packets_over_64_channels_come_back_as_formed(module, packets):
    configure(module, packets)
    formed = sum(p for p, _ in packets)
    pattern = np.random.default_rng(7).integers(0, 2**63, size=formed, dtype=np.uint64) * 2 + 1
    module.forming.write_data(pattern, mask=np.full(formed, ALL, dtype=np.uint64))
    module.arm()
    module.start()
    status = module.wait(timeout=5)
    expected = loopback_check.expected_capture(pattern, packets)
    np.testing.assert_array_equal(module.registration.read_data(len(expected)), expected)
    assert {"ended", "packets_end", "stopped"} <= status["registration"].flags


def test_undriven_and_disabled_channels_read_low(module):
    configure(module, [(8, 1)])
    pattern = np.full(8, ALL, dtype=np.uint64)
    mask = np.full(8, ALL ^ 0xF0, dtype=np.uint64)  # channels 5..8 not driven
    module.forming.write_data(pattern, mask=mask)
    module.registration.channels = set(range(1, 65)) - {64}
    module.arm()
    module.start()
    module.wait(timeout=1)
    got = module.registration.read_data(8)
    np.testing.assert_array_equal(got, np.full(8, ALL ^ 0xF0 ^ (1 << 63), dtype=np.uint64))


def test_forming_data_and_mask_read_back_as_written(module):
    data = np.arange(1000, dtype=np.uint64) * np.uint64(0x0101010101010101)
    mask = ~data
    module.forming.write_data(data, mask=mask, start=5)
    got_data, got_mask = module.forming.read_data(1000, start=5)
    np.testing.assert_array_equal(got_data, data)
    np.testing.assert_array_equal(got_mask, mask)
