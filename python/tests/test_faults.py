"""The failure rule of every sequence of driver calls the package makes: whichever call
fails, the sequence raises DriverError with that call's status, sends nothing after it but
the closes of what it opened, and leaves no session or VISA object open."""

import numpy as np
import pytest

import kru

MODULE = "VXI0::24::INSTR"
VIDEO_BUS = "instrument VXI0::24::INSTR slot=4 personality=video\n"
FAILURE = 0xBFFC0800 - 2**32  # KRUDRV_ERROR_NOT_IMPLEMENTED as a signed status
OPENS = {"krudrv_init": "krudrv_close", "viOpen": "viClose", "viOpenDefaultRM": "viClose"}


def loopback(m):
    for d in (m.registration, m.forming):
        d.channels = {1, 64}
        d.packets = [(4, 1)]
    m.forming.write_data(np.arange(4, dtype=np.uint64), mask=np.full(4, 2**64 - 1, np.uint64))
    m.arm()
    m.start()
    m.wait(1)
    m.registration.read_data(4)


def run_context(m):
    m.registration.packets = [(4, 1)]
    with m.run("registration"):
        pass


def close_stops_the_runs():
    with kru.open(MODULE) as session:
        session.forming.packets = [(4, 1)]
        session.arm()
        session.start()


def frame_file(tmp_path):
    path = tmp_path / "Urs0001.q10"
    path.write_bytes(bytes(range(256)) * 8)
    return path


SEQUENCES = {
    "find": (None, lambda m, tmp: kru.find()),
    "open": (None, lambda m, tmp: kru.open(MODULE, reset=True).close()),
    "channels": (None, lambda m, tmp: setattr(m.registration, "channels", {1, 5})),
    "end_state": (None, lambda m, tmp: setattr(m.forming, "end_state", 1)),
    "exchange_mode": (None, lambda m, tmp: setattr(m.forming, "exchange_mode", kru.PACKET)),
    "generator": (None, lambda m, tmp: setattr(m.registration, "period", 1e-6)),
    "start_source": (None, lambda m, tmp: setattr(m.forming, "start_source", 1)),
    "stop_by_code": (None, lambda m, tmp: setattr(m.forming, "stop_by_code", True)),
    "packets": (None, lambda m, tmp: setattr(m.forming, "packets", [(3, 2), (1, 1)])),
    "start_code": (None, lambda m, tmp: setattr(m.registration, "start_code", 9)),
    "stop_mask": (None, lambda m, tmp: setattr(m.forming, "stop_mask", 9)),
    "output_levels": (None, lambda m, tmp: setattr(m.forming, "output_levels", (5, 5, 0, 0))),
    "sync_mode": (None, lambda m, tmp: setattr(m, "sync_mode", True)),
    "pre_trigger": (None, lambda m, tmp: setattr(m, "pre_trigger", True)),
    "self_test": (None, lambda m, tmp: m.self_test()),
    "revision": (None, lambda m, tmp: m.revision()),
    "reset": (None, lambda m, tmp: m.reset()),
    "status": (None, lambda m, tmp: m.status()),
    "stop": (None, lambda m, tmp: (m.stop(), m.forming.stop())),
    "clear events": (None, lambda m, tmp: m.registration.clear_events()),
    "external start": (None, lambda m, tmp: m.start_external()),
    "loopback run": (None, lambda m, tmp: loopback(m)),
    "write registration": (None, lambda m, tmp: m.registration.write_data([1, 2])),
    "write forming without a mask": (None, lambda m, tmp: m.forming.write_data([1, 2])),
    "close stops the runs": (None, lambda m, tmp: close_stops_the_runs()),
    "run context": (None, lambda m, tmp: run_context(m)),
    "apply configuration": (None, lambda m, tmp: m.apply_configuration(
        kru.files.new_configuration())),
    "video settings": (VIDEO_BUS, lambda m, tmp: (setattr(m.video, "sub_mode", 1),
                                                  setattr(m.video, "frequency", 1))),
    "frame output": (VIDEO_BUS, lambda m, tmp: (setattr(m.video, "sub_mode", 0),
                                                m.video.output([frame_file(tmp)], 1))),
    "frame reception": (VIDEO_BUS, lambda m, tmp: (setattr(m.video, "frequency", 1),
                                                   m.video.receive(2, tmp, 10))),
}


# What else a sequence may send after a failure: a session that armed a run stops it as it
# closes.
ENDS = {"close stops the runs": {"krudrv_stop"}}


def run_sequence(bus, sequence, tmp_path):
    """Runs the sequence on a fresh bus; returns the journal of its calls."""
    kru.sim.reset()
    if bus:
        kru.sim.load_bus(bus)
    kru.sim.use_virtual_clock()
    m = kru.open(MODULE)
    kru.sim.clear_journal()
    return m


def calls_of(name, tmp_path):
    bus, sequence = SEQUENCES[name]
    m = run_sequence(bus, sequence, tmp_path)
    sequence(m, tmp_path)
    calls = [c.function for c in kru.sim.journal()]
    m.close()
    return calls


@pytest.mark.parametrize("name", list(SEQUENCES))
def test_each_call_of_the_sequence_failing_in_turn_follows_the_rule(name, tmp_path):
    bus, sequence = SEQUENCES[name]
    calls = calls_of(name, tmp_path)
    assert calls, "the sequence makes no call"
    for i, function in enumerate(calls):
        if function in OPENS.values():
            continue  # a failing close is the caller's to see; nothing follows it anyway
        if 0 < i < len(calls) - 1 and calls[i - 1] == function == calls[i + 1]:
            continue  # inside a run of polls: its first and last stand for it
        use = calls[:i + 1].count(function)
        m = run_sequence(bus, sequence, tmp_path)
        kru.sim.inject_fault(function, FAILURE, on_call=use)
        with pytest.raises(kru.DriverError) as error:
            sequence(m, tmp_path)
        assert error.value.status == FAILURE, (name, i, function)
        journal = kru.sim.journal()
        failed = next(k for k, c in enumerate(journal) if c.status == FAILURE)
        assert journal[failed].function == function
        assert [c.function for c in journal[:failed]] == calls[:i], (name, i)
        # After it only the text of the status and the closes.
        after = [c.function for c in journal[failed + 1:] if c.function != "krudrv_error_message"]
        cleanup = set(OPENS.values()) | ENDS.get(name, set())
        assert all(f in cleanup for f in after), (name, function, after)
        opened = [c.function for c in journal if c.function in OPENS and c.status >= 0]
        closed = [c.function for c in journal if c.function in OPENS.values()]
        assert len(opened) == len(closed), (name, function, opened, closed)
        m.close()
