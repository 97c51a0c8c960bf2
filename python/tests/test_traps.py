"""What a bench script does first, done naively: each must either work or say why at once,
with nothing sent to the module."""

import inspect
import math
import os

import numpy as np
import pytest

import kru
from kru import files

MODULE = "VXI0::24::INSTR"
VIDEO_BUS = "instrument VXI0::24::INSTR slot=4 personality=video\n"
ALL = 2**64 - 1


def configure(m, periods, period=1e-6):
    for d in (m.registration, m.forming):
        d.channels = range(1, 65)
        d.exchange_mode = kru.PACKET
        d.packets = [(periods, 1)]
        d.period = period


def calls():
    return [c.function for c in kru.sim.journal()]


# --- forming without a mask ---------------------------------------------------------------

def test_forming_without_a_mask_drives_every_channel_and_registration_captures_it(module):
    configure(module, 16)
    pattern = np.random.default_rng(3).integers(0, 2**64, size=16, dtype=np.uint64)
    kru.sim.clear_journal()
    module.forming.write_data(pattern)
    assert kru.sim.journal_texts()[0].startswith("krudrv_write_dataKF(")
    module.arm()
    module.start()
    module.wait()
    np.testing.assert_array_equal(module.registration.read_data(16), pattern)
    data, mask = module.forming.read_data(16)
    np.testing.assert_array_equal(mask, np.full(16, ALL, np.uint64))


def test_keep_mask_leaves_the_module_s_mask(module):
    configure(module, 4)
    module.forming.write_data([0] * 4, mask=[0xF0] * 4)
    module.forming.write_data([ALL] * 4, mask=kru.KEEP_MASK)
    assert calls()[-1] == "krudrv_write_allData"
    module.arm()
    module.start()
    module.wait(1)
    np.testing.assert_array_equal(module.registration.read_data(4), np.full(4, 0xF0, np.uint64))


# --- leaving a session stops its runs -----------------------------------------------------

def long_run(m):
    configure(m, 1000)
    m.forming.endless = True
    m.registration.endless = True


def still_running():
    with kru.open(MODULE) as other:
        return {d.name for d in (other.registration, other.forming)
                if "running" in d.status().flags}


def test_an_exception_inside_with_stops_the_run_before_the_close():
    with pytest.raises(RuntimeError, match="bench fault"):
        with kru.open(MODULE, reset=True) as m:
            long_run(m)
            m.arm()
            m.start()
            kru.sim.clear_journal()
            raise RuntimeError("bench fault")
    assert calls() == ["krudrv_stop", "krudrv_close"]
    assert kru.sim.journal()[0].arguments.endswith(", 3")
    assert still_running() == set()


def test_run_arms_and_starts_on_entry_and_stops_on_exit(module):
    long_run(module)
    kru.sim.clear_journal()
    with module.run() as m:
        assert m is module
        assert calls() == ["krudrv_trigger", "krudrv_trigger_imm"]
        assert "running" in module.forming.status().flags
    assert calls()[-1] == "krudrv_stop"
    assert "running" not in module.forming.status().flags


def test_a_failing_stop_on_close_still_closes_the_session():
    m = kru.open(MODULE, reset=True)
    long_run(m)
    m.arm()
    m.start()
    kru.sim.inject_fault("krudrv_stop", 0xBFFC0800 - 2**32)
    kru.sim.clear_journal()
    with pytest.raises(kru.DriverError, match=r"^stop: .*\[KRUDRV_ERROR_NOT_IMPLEMENTED\]"):
        m.close()
    assert m.handle == 0
    assert calls() == ["krudrv_stop", "krudrv_error_message", "krudrv_close"]


def test_close_after_a_finished_run_sends_no_stop(module):
    configure(module, 4)
    module.arm()
    module.start()
    module.wait(1)
    kru.sim.clear_journal()
    module.close()
    assert calls() == ["krudrv_close"]


# --- misspelt names ---------------------------------------------------------------------

@pytest.mark.parametrize("part,name,near", [
    ("registration", "perod", "period"),
    ("forming", "chanels", "channels"),
    (None, "sync_mod", "sync_mode"),
    ("video", "submode", "sub_mode"),
])
def test_a_misspelt_setting_raises_naming_the_nearest_one(module, part, name, near):
    target = module if part is None else getattr(module, part)
    kru.sim.clear_journal()
    with pytest.raises(AttributeError, match=f"did you mean '{near}'"):
        setattr(target, name, 1)
    assert not hasattr(target, name)
    assert kru.sim.journal() == []


# --- waiting for nothing ------------------------------------------------------------------

def test_wait_with_nothing_armed_raises_and_arm_help_says_how_to_start_both(module):
    kru.sim.clear_journal()
    with pytest.raises(RuntimeError, match="nothing to wait for"):
        module.wait(1)
    with pytest.raises(RuntimeError):
        module.forming.wait()
    assert kru.sim.journal() == []
    assert "module.arm(); module.start()" in inspect.getdoc(kru.universal.Direction.arm)
    assert "sync_mode" in inspect.getdoc(kru.universal.Direction.arm)


# --- video: checked before anything is sent -------------------------------------------------

@pytest.fixture
def video(tmp_path):
    kru.sim.load_bus(VIDEO_BUS)
    kru.sim.use_virtual_clock()
    for name in ("Urs0001.q10", "Uru0001.q10", "rs0001.q10"):
        (tmp_path / name).write_bytes(bytes(2000))
    with kru.open() as m:
        yield m.video


VIDEO_REFUSALS = [
    # (title, settings made first, call, the only calls allowed: the queries of the check)
    ("one path as a string", {"sub_mode": 0},
     lambda v, p: v.output(str(p / "Urs0001.q10"), 5), []),
    ("a source frame not converted", {"sub_mode": 0},
     lambda v, p: v.output([p / "rs0001.q10"], 5), []),
    ("no sub-mode set", {}, lambda v, p: v.output([p / "Urs0001.q10"], 5),
     ["krudrv_mSet_modeKF_Q"]),
    ("a narrow-field frame in wide-field mode", {"sub_mode": kru.SubMode.WIDE_FIELD},
     lambda v, p: v.output([p / "Uru0001.q10"], 5), ["krudrv_mSet_modeKF_Q"]),
    ("reception without a frequency", {}, lambda v, p: v.receive(1, p, 5),
     ["krudrv_mSet_freqKR_Q"]),
    ("a NaN timeout", {"sub_mode": 0}, lambda v, p: v.output([p / "Urs0001.q10"], math.nan),
     []),
]


@pytest.mark.parametrize("title,settings,action,queries", VIDEO_REFUSALS,
                         ids=[c[0] for c in VIDEO_REFUSALS])
def test_video_refuses_bad_requests_before_sending(video, tmp_path, title, settings, action,
                                                   queries):
    for name, value in settings.items():
        setattr(video, name, value)
    kru.sim.clear_journal()
    with pytest.raises(ValueError):
        action(video, tmp_path)
    assert calls() == queries


# --- numpy arguments ----------------------------------------------------------------------

NUMPY_REFUSALS = [
    ("out of floats", lambda m: m.registration.read_data(10, out=np.zeros(5)), TypeError),
    ("out too short", lambda m: m.registration.read_data(10, out=np.zeros(5, np.uint64)),
     ValueError),
    ("big-endian out", lambda m: m.registration.read_data(out=np.zeros(5, ">u8")), TypeError),
    ("out not an array", lambda m: m.registration.read_data(out=[0] * 5), TypeError),
    ("forming out one-dimensional",
     lambda m: m.forming.read_data(4, out=np.zeros(4, np.uint64)), ValueError),
    ("two-dimensional words", lambda m: m.forming.write_data(np.zeros((2, 3), np.uint64)),
     ValueError),
    ("words of floats", lambda m: m.forming.write_data(np.ones(3)), ValueError),
    ("mask of another length", lambda m: m.forming.write_data([1, 2], mask=[1]), ValueError),
]


@pytest.mark.parametrize("title,action,error", NUMPY_REFUSALS, ids=[c[0] for c in NUMPY_REFUSALS])
def test_a_wrong_array_raises_before_anything_is_sent(module, title, action, error):
    kru.sim.clear_journal()
    with pytest.raises(error):
        action(module)
    assert kru.sim.journal() == []


def test_both_directions_read_into_arrays_of_one_kind(module):
    module.forming.write_data([5, 6, 7], mask=[1, 3, 7])
    module.registration.write_data([8, 9, 10])
    registration = module.registration.read_data(3)
    forming = module.forming.read_data(3)
    assert isinstance(registration, np.ndarray) and isinstance(forming, np.ndarray)
    assert registration.shape == (3,) and forming.shape == (2, 3)
    np.testing.assert_array_equal(forming, [[5, 6, 7], [1, 3, 7]])
    out = np.zeros((2, 8), np.uint64)
    got = module.forming.read_data(3, out=out)
    assert np.shares_memory(got, out) and out[1, 2] == 7 and out[1, 3] == 0


# --- coercions ----------------------------------------------------------------------------

COERCIONS = [
    ("forming", "endless", "false"),
    ("registration", "step", 1),
    (None, "sync_mode", "off"),
    (None, "pre_trigger", None),
    ("forming", "stop_by_code", "no"),
    ("registration", "packets", {100: 2}),
    ("registration", "packets", [100, 2]),
    ("registration", "packets", "100,2"),
    ("forming", "exchange_mode", 2.0),
    ("forming", "channels", "1-64"),
]


@pytest.mark.parametrize("part,name,value", COERCIONS)
def test_a_value_of_the_wrong_type_is_refused_with_type_error(module, part, name, value):
    target = module if part is None else getattr(module, part)
    kru.sim.clear_journal()
    with pytest.raises(TypeError, match=name.replace("_", "[ _]") + "|packet|channel"):
        setattr(target, name, value)
    assert kru.sim.journal() == []


# --- found by fuzzing ---------------------------------------------------------------------

def test_a_path_with_nul_is_refused_and_the_file_before_it_kept(tmp_path):
    path = tmp_path / "keep.txt"
    path.write_text("old")
    for action in (lambda: files.write_data_text(str(path) + "\0x", kru.REGISTRATION, [1]),
                   lambda: files.write_vcd(str(path) + "\0", kru.FORMING, [1]),
                   lambda: files.read_configuration(str(path) + "\0"),
                   lambda: kru.open(MODULE + "\0x")):
        with pytest.raises(ValueError, match="NUL"):
            action()
    assert path.read_text() == "old"


def test_data_text_without_names_gets_the_panel_s_and_reads_back_whole(tmp_path):
    path = tmp_path / "one.txt"
    files.write_data_text(path, kru.REGISTRATION, [1 << 6, 0, 1 << 6], channels=[7])
    assert path.read_text().splitlines()[0] == "Line 7"
    np.testing.assert_array_equal(files.read_data_text(path, kru.REGISTRATION, [7]).data,
                                  [1 << 6, 0, 1 << 6])


@pytest.mark.parametrize("name", ["a,b", "line\nend", "cr\r", "nul\0"])
def test_a_channel_name_that_would_break_the_file_is_refused(tmp_path, name):
    with pytest.raises(ValueError, match="cannot hold"):
        files.write_data_text(tmp_path / "n.txt", kru.REGISTRATION, [1], [1], [name])
    assert os.listdir(tmp_path) == []


def test_a_file_name_that_is_not_utf8_is_written_and_read(tmp_path):
    path = os.fsdecode(os.fsencode(str(tmp_path)) + b"/\xff\xfe.txt")
    files.write_data_text(path, kru.FORMING, [3, 1], channels=[1, 2])
    assert os.listdir(os.fsencode(str(tmp_path))) == [b"\xff\xfe.txt"]
    np.testing.assert_array_equal(files.read_data_text(path, kru.FORMING, [1, 2]).data, [3, 1])


FUZZ_REFUSALS = [
    ("NaN timeout", lambda m, p: m.wait(math.nan), ValueError),
    ("text timeout", lambda m, p: m.wait("1"), TypeError),
    ("clock step 1e10", lambda m, p: kru.sim.advance_clock(1e10), ValueError),
    ("clock step inf", lambda m, p: kru.sim.advance_clock(math.inf), ValueError),
    ("fault of status 0", lambda m, p: kru.sim.inject_fault("krudrv_stop", 0), ValueError),
    ("fault on call -1", lambda m, p: kru.sim.inject_fault("krudrv_stop", -1, on_call=-1),
     ValueError),
    ("vcd period inf", lambda m, p: files.write_vcd(p / "x.vcd", 1, [1], period=math.inf),
     ValueError),
    ("vcd period 2**64", lambda m, p: files.write_vcd(p / "x.vcd", 1, [1], period=2**64),
     ValueError),
    ("vcd period text", lambda m, p: files.read_vcd(p / "x.vcd", period="1e-6"), TypeError),
]


@pytest.mark.parametrize("title,action,error", FUZZ_REFUSALS, ids=[c[0] for c in FUZZ_REFUSALS])
def test_bad_input_gets_the_error_its_help_names(module, tmp_path, title, action, error):
    kru.sim.clear_journal()
    with pytest.raises(error):
        action(module, tmp_path)
    assert kru.sim.journal() == []
    assert os.listdir(tmp_path) == []


def test_a_malformed_timing_table_is_a_file_format_error(tmp_path):
    (tmp_path / "rs0001.q10").write_bytes(bytes(64))
    table = tmp_path / "bad.tbl"
    table.write_text("not a timing table\n")
    with pytest.raises(kru.FileFormatError) as error:
        files.convert_frame(tmp_path / "rs0001.q10", table=table)
    assert error.value.status == "BAD_TABLE" and error.value.path == str(table)


def test_a_configuration_of_the_wrong_size_says_so(tmp_path):
    path = tmp_path / "short.kru"
    path.write_bytes(bytes(1000))
    with pytest.raises(kru.FileFormatError) as error:
        files.read_configuration(path)
    assert error.value.status == "WrongSize"
    assert "134245232" in str(error.value) and "Ошибка чтения из файла!" in str(error.value)


# --- configurations the panel refuses -------------------------------------------------------

@pytest.mark.parametrize("part,field,value,allowed", [
    ("registration", "exchangeMode", 3, "0, 1, 2, 4"),
    ("forming", "period_range", 7, "0, 1, 2"),
    ("registration", "clock_source", 9, "0, 1"),
    ("forming", "start_source", 4, "0, 1, 2, 3"),
    ("settings", "sync_mode", 2, "0, 1"),
    ("settings", "outputLevel", np.array([5.0, 1.0, 0.0, 0.0]), "0, 2.5, 3.3, 5"),
])
def test_a_configuration_the_panel_refuses_is_not_written_and_its_field_named(
        tmp_path, part, field, value, allowed):
    path = tmp_path / "old.kru"
    path.write_bytes(b"the previous file")
    config = files.new_configuration()
    config[part][field] = value
    with pytest.raises(kru.FileFormatError) as error:
        files.write_configuration(path, config)
    snake = kru.configuration.snake_name(field) if field[0].islower() and "_" not in field \
        else field
    assert f"{part}." in str(error.value) and snake in str(error.value)
    assert allowed in str(error.value)
    assert path.read_bytes() == b"the previous file" and os.listdir(tmp_path) == ["old.kru"]


def test_the_panel_s_load_refuses_a_file_with_such_a_field(tmp_path):
    path = tmp_path / "x.kru"
    config = files.new_configuration()
    files.write_configuration(path, config)
    offset = 2  # registration's exchangeMode in the byte map
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write((3).to_bytes(2, "little"))
    with pytest.raises(kru.FileFormatError) as error:
        files.read_configuration(path)
    assert error.value.status == "BadValues"
