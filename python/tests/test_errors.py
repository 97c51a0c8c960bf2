"""Each error class: the driver's refusal, the bus error, a warning, and bad arguments that
never reach the module."""

import warnings

import numpy as np
import pytest

import kru
from kru import _kru

FLAG = -0x4003F7F4  # 0xBFFC080C as a signed status
BUS = _kru.ERROR_BUS


def signed(pattern):
    return pattern - 2**32 if pattern >= 2**31 else pattern


def test_a_refused_call_raises_with_the_driver_status_name_and_text(module):
    kru.sim.inject_fault("krudrv_config_channel", signed(0xBFFC080C))
    with pytest.raises(kru.DriverError) as error:
        module.registration.channels = {1, 2}
    assert error.value.status == signed(0xBFFC080C) == FLAG
    assert error.value.name == "KRUDRV_ERROR_FLAG"
    assert error.value.text == _kru.error_message(0, FLAG)[1] != ""
    assert error.value.text in str(error.value)


def test_the_module_refuses_a_video_call_in_universal_mode(module):
    with pytest.raises(kru.DriverError) as error:
        module.video.sub_mode = 1
    assert error.value.name == "KRUDRV_ERROR_WRONG_MODE"


def test_a_bus_error_says_so_and_ends_the_session(module):
    kru.sim.inject_fault("krudrv_status_Q", BUS)
    with pytest.raises(kru.BusError) as error:
        module.registration.status()
    assert isinstance(error.value, kru.DriverError)
    assert "bus error" in str(error.value)
    assert error.value.name == "KRUDRV_ERROR_BUS"
    assert module.handle == 0
    assert kru.sim.journal()[-1].function == "krudrv_close"  # tried, the module is gone
    kru.sim.clear_journal()
    with pytest.raises(ValueError, match="closed"):
        module.registration.status()
    assert kru.sim.journal() == []


def test_a_warning_is_told_and_the_setting_taken(module):
    kru.sim.inject_fault("krudrv_synhro_trigger", 0x3FFC0800, on_call=1)
    with pytest.warns(kru.DriverWarning):
        module.forming.start_source = kru.START_CODE
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert module.forming.start_source == kru.START_CODE


def test_opening_a_resource_that_is_not_there_raises(module):
    with pytest.raises(kru.DriverError):
        kru.open("VXI7::99::INSTR")


BAD_SETTINGS = [
    ("registration", "channels", {65}),
    ("registration", "channels", {0, 1}),
    ("forming", "channels", [1.5]),
    ("registration", "exchange_mode", 3),
    ("registration", "period", 1e-9),
    ("registration", "period", 0.1),
    ("registration", "period", float("nan")),
    ("forming", "period_range", 3),
    ("forming", "clock_source", 2),
    ("forming", "edge", -1),
    ("forming", "start_source", 4),
    ("forming", "end_state", 2),
    ("registration", "packets", []),
    ("registration", "packets", [(0, 1)]),
    ("registration", "packets", [(1, 65537)]),
    ("registration", "packets", [(4194305, 1)]),
    ("registration", "packets", [(1, 1)] * 1025),
    ("forming", "packets", [(2097152, 1), (1, 1)]),
    ("registration", "start_code", 2**64),
    ("forming", "stop_mask", -1),
    ("forming", "output_levels", (5.0, 5.0, 5.0, 1.0)),
    ("forming", "output_levels", (5.0, 5.0, 5.0)),
    ("video", "sub_mode", 3),
    ("video", "frequency", 2),
]


@pytest.mark.parametrize("part,name,value", BAD_SETTINGS)
def test_a_bad_setting_raises_value_error_before_anything_is_sent(module, part, name, value):
    target = getattr(module, part)
    kru.sim.clear_journal()
    with pytest.raises((ValueError, TypeError)):
        setattr(target, name, value)
    assert kru.sim.journal() == []


@pytest.mark.parametrize("call", [
    lambda m: m.forming.set_generator(period_range=0, period=400e-6),
    lambda m: m.registration.set_generator(period_range=1, period=1e-6),
    lambda m: m.registration.write_data(np.zeros(10, dtype=np.uint64), start=kru.RAM_PERIODS - 5),
    lambda m: m.registration.write_data([-1]),
    lambda m: m.registration.write_data([1], mask=[1]),
    lambda m: m.forming.write_data([1, 2], mask=[1]),
    lambda m: m.registration.read_data(kru.RAM_PERIODS + 1),
    lambda m: m.arm(4),
    lambda m: m.wait(-1),
])
def test_a_bad_call_raises_value_error_before_anything_is_sent(module, call):
    kru.sim.clear_journal()
    with pytest.raises(ValueError):
        call(module)
    assert kru.sim.journal() == []
