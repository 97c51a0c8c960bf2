"""The simulator's side for scripts: the bus, the journal, faults and the virtual clock."""

import pytest

import kru


def test_the_embedded_bus_holds_a_controller_and_one_module():
    assert [(i["resource"], i["slot"], i["kru"]) for i in kru.sim.instruments()] == [
        ("VXI0::0::INSTR", 0, False), ("VXI0::24::INSTR", 3, True)]


def test_a_malformed_bus_description_is_refused_with_its_line():
    with pytest.raises(kru.FileFormatError, match=r"<script>:1:"):
        kru.sim.load_bus("instrument VXI1::9::INSTR\n")
    assert kru.sim.instruments() == []


def test_the_journal_records_the_calls_with_their_arguments(module):
    kru.sim.clear_journal()
    module.registration.channels = {1, 33}
    assert kru.sim.journal_texts()[1] == (
        f"krudrv_config_channel({module.handle}, 1, {{0x00000001, 0x00000001}}, "
        "{0xFFFFFFFF, 0xFFFFFFFF}, 0)")
    assert all(c.status == 0 for c in kru.sim.journal())


def test_a_fault_on_the_nth_call_only(module):
    kru.sim.inject_fault("krudrv_synhro_trigger_Q", kru._kru.ERROR_BUS, on_call=2)
    assert module.forming.start_source is None
    with pytest.raises(kru.BusError):
        module.forming.start_source


def test_time_stands_on_the_virtual_clock_until_advanced(module):
    module.registration.packets = [(1000, 1)]
    module.registration.period = 1e-6
    module.registration.arm()
    module.registration.start()
    start = kru.sim.now()
    assert "running" in module.registration.status().flags
    kru.sim.advance_clock(0.5e-3)
    assert "running" in module.registration.status().flags
    kru.sim.advance_clock(0.5e-3)
    assert "stopped" in module.registration.status().flags
    assert kru.sim.now() - start == pytest.approx(1e-3)


def test_reset_brings_back_the_real_clock_and_closes_sessions():
    m = kru.open()
    kru.sim.reset()
    with pytest.raises(kru.DriverError) as error:
        m.registration.status()
    assert error.value.name == "KRUDRV_ERROR_INVALID_HANDLE"
    assert kru._clock.current.__class__.__name__ == "RealClock"
