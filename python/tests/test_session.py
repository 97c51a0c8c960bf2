"""The search, the session and every universal setting sent and read back."""

import pytest

import kru

BUS = """
instrument VXI0::0::INSTR slot=0 model=0xFF0
instrument VXI0::24::INSTR slot=4
instrument VXI3::40::INSTR slot=12 mainframe=3 personality=video
instrument VXI0::42::INSTR slot=5 model=0x123
"""


def test_find_lists_the_kru_modules_with_chassis_slot_and_personality():
    kru.sim.load_bus(BUS)
    assert kru.find() == [
        kru.ModuleInfo("VXI0::24::INSTR", 0, 4, "universal"),
        kru.ModuleInfo("VXI3::40::INSTR", 3, 12, "video"),
    ]


def test_find_on_an_empty_bus_is_an_empty_list():
    kru.sim.load_bus("")
    assert kru.find() == []
    with pytest.raises(LookupError):
        kru.open()


def test_open_takes_the_first_module_or_the_named_one_and_closes_it():
    kru.sim.load_bus(BUS)
    with kru.open() as first:
        assert (first.resource, first.personality) == ("VXI0::24::INSTR", "universal")
    assert first.handle == 0
    m = kru.open("VXI3::40::INSTR")
    assert m.personality == "video"
    m.close()
    assert kru.sim.journal()[-1].function == "krudrv_close"
    kru.sim.clear_journal()
    m.close()  # a second close does nothing
    assert kru.sim.journal() == []


def test_self_test_and_revision(module):
    status, text = module.self_test()
    assert status == 0 and text
    driver, instrument = module.revision()
    assert driver and instrument


def test_a_failed_self_test_is_a_result_not_an_exception():
    kru.sim.load_bus("instrument VXI0::24::INSTR slot=4 faults=0x2\n")
    with kru.open() as m:
        m.forming.packets = [(1, 1)]
        m.arm()
        m.start()  # the fault word shows from the first start on
        status, text = m.self_test()
    assert status == kru._kru.ERROR_SELF_TEST and "3,3" in text


SETTINGS = [
    ("registration", "channels", {1, 2, 33, 64}, {1, 2, 33, 64}),
    ("forming", "channels", range(1, 65), set(range(1, 65))),
    ("forming", "end_state", 1, 1),
    ("registration", "exchange_mode", kru.CONTINUOUS, kru.CONTINUOUS),
    ("forming", "endless", True, True),
    ("forming", "step", True, True),
    ("registration", "clock_source", kru.EXTERNAL, kru.EXTERNAL),
    ("registration", "edge", kru.FALLING, kru.FALLING),
    ("forming", "period_range", kru.RANGE_COARSE, kru.RANGE_COARSE),
    ("forming", "period", 1.0e-6, 1.0e-6),
    ("registration", "period", 1.0012e-6, 1.0e-6),  # rounded to the 5 ns step
    ("registration", "start_source", kru.START_CODE_AND_EXTERNAL, 3),
    ("forming", "stop_by_code", True, True),
    ("registration", "packets", [(10, 2), (3, 65536)], [(10, 2), (3, 65536)]),
    ("forming", "start_code", 0x8000000000000001, 0x8000000000000001),
    ("forming", "start_mask", 0xFFFF0000FFFF0000, 0xFFFF0000FFFF0000),
    ("registration", "stop_code", 0x1234, 0x1234),
    ("registration", "stop_mask", 2**64 - 1, 2**64 - 1),
    ("forming", "output_levels", (5.0, 3.3, 2.5, 0.0), (5.0, 3.3, 2.5, 0.0)),
]


@pytest.mark.parametrize("part,name,value,expected", SETTINGS)
def test_a_setting_is_sent_and_read_back(module, part, name, value, expected):
    target = getattr(module, part)
    setattr(target, name, value)
    got = getattr(target, name)
    if isinstance(expected, float):
        assert got == pytest.approx(expected, rel=1e-9)
    else:
        assert got == expected


def test_one_setting_of_a_call_leaves_the_others_of_the_call(module):
    f = module.forming
    f.set_generator(kru.INTERNAL, kru.FALLING, kru.RANGE_FINE, 2e-6)
    f.period = 3e-6
    assert (f.clock_source, f.edge, f.period_range) == (kru.INTERNAL, kru.FALLING, 0)
    f.start_code = 5
    f.start_mask = 7
    assert (f.start_code, f.start_mask) == (5, 7)
    f.exchange_mode = kru.SINGLE
    f.endless = True
    assert (f.exchange_mode, f.endless, f.step) == (kru.SINGLE, True, False)


def test_module_wide_settings(module):
    module.sync_mode = True
    module.pre_trigger = True
    assert module.sync_mode is True and module.pre_trigger is True
    module.sync_mode = False
    assert module.sync_mode is False


def test_what_the_module_does_not_know_after_a_reset_is_none(module):
    r = module.registration
    assert (r.exchange_mode, r.endless, r.period, r.clock_source, r.packets,
            r.start_source, r.stop_by_code, r.end_state) == (None,) * 8
    assert module.forming.output_levels == (None,) * 4


def test_status_names_the_bits_with_the_message_list_texts(module):
    module.registration.packets = [(3, 1)]
    module.registration.arm()
    armed = module.registration.status()
    assert "waiting" in armed.flags
    assert any(m.startswith("ОЖИДАНИЕ") for m in armed.messages)
    module.registration.start()
    done = module.registration.wait(1)
    assert {"stopped", "cycle_end", "packets_end", "started", "ended"} <= done.flags
    assert "Cобытие завершения регристрации" in done.messages
    module.registration.clear_events()
    assert module.registration.status().events == 0


def test_wait_gives_up_after_its_timeout(module):
    module.registration.packets = [(3, 1)]
    module.registration.arm()  # armed, never started
    with pytest.raises(TimeoutError):
        module.registration.wait(0.05)
