"""The conventions a script relies on: enums that take values and names, one error base,
picklable errors, the version, what "from kru import *" gives, and configurations under the
session's names, sent to a module as the panel's load sends them."""

import os
import pickle
import re
import subprocess
import sys

import numpy as np
import pytest

import kru
from kru import files

MODULE = "VXI0::24::INSTR"
ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


@pytest.mark.parametrize("part,name,given,expected", [
    ("registration", "exchange_mode", "packet", kru.ExchangeMode.PACKET),
    ("registration", "exchange_mode", 4, kru.ExchangeMode.CONTINUOUS),
    ("forming", "clock_source", "EXTERNAL", kru.ClockSource.EXTERNAL),
    ("forming", "edge", kru.Edge.FALLING, kru.Edge.FALLING),
    ("registration", "period_range", "coarse", kru.PeriodRange.COARSE),
    ("forming", "start_source", "code_and_external", kru.StartSource.CODE_AND_EXTERNAL),
    ("forming", "end_state", "z_state", kru.EndState.Z_STATE),
])
def test_a_choice_takes_member_value_or_name_and_reads_back_a_member(module, part, name, given,
                                                                     expected):
    target = getattr(module, part)
    setattr(target, name, given)
    got = getattr(target, name)
    assert type(got) is type(expected) and got == expected


def test_an_unknown_name_is_refused_listing_the_choices(module):
    kru.sim.clear_journal()
    with pytest.raises(ValueError, match=r"SINGLE \(1\), PACKET \(2\), CONTINUOUS \(4\)"):
        module.forming.exchange_mode = "packed"
    with pytest.raises(ValueError, match="REGISTRATION"):
        module.arm("both directions")
    assert kru.sim.journal() == []
    module.registration.packets = [(2, 1)]
    module.arm("registration")
    assert kru.sim.journal()[-1].arguments.endswith(", 1")


def test_the_video_choices_are_enums_too():
    kru.sim.load_bus("instrument VXI0::24::INSTR slot=4 personality=video\n")
    with kru.open() as m:
        m.video.sub_mode = "narrow_field"
        m.video.frequency = kru.Frequency.MHZ_1_875
        assert m.video.sub_mode is kru.SubMode.NARROW_FIELD
        assert m.video.frequency is kru.Frequency.MHZ_1_875
        assert m.video.status("output") == m.video.status(kru.Group.OUTPUT)
        assert repr(m.video) == "<kru video of VXI0::24::INSTR>"


def test_every_upper_case_name_the_help_uses_exists():
    texts = [kru.__doc__] + [getattr(o, "__doc__", "") or "" for c in (
        kru.universal.Direction, kru.universal.Forming, kru.Module, kru.video.Video)
        for o in [c] + list(vars(c).values())]
    acronyms = {"VISA", "VXI", "INSTR", "RAM", "NUL", "UTF", "VCD"}
    enum_members = {m for e in (kru.Direction, kru.ExchangeMode, kru.ClockSource, kru.Edge,
                                kru.PeriodRange, kru.StartSource, kru.EndState, kru.SubMode,
                                kru.Frequency, kru.Group) for m in e.__members__}
    names = set(re.findall(r"\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\b|\b[A-Z]{4,}\b", "\n".join(texts)))
    unknown = {n for n in names - acronyms - enum_members
               if not hasattr(kru, n) and not hasattr(kru.universal, n)
               and not hasattr(kru.video, n)}
    assert not unknown


def test_every_error_shares_the_base_keeps_its_old_one_and_survives_pickling(module, tmp_path):
    kru.sim.inject_fault("krudrv_synhro_stop", 0xBFFC080C - 2**32)
    errors = []
    for action in (lambda: setattr(module.forming, "stop_by_code", True),
                   lambda: files.read_data_text(tmp_path / "none.txt", kru.FORMING),
                   lambda: files.read_vcd(tmp_path.joinpath("w.vcd").write_text("x") and
                                          tmp_path / "w.vcd")):
        with pytest.raises(kru.Error) as error:
            action()
        errors.append(error.value)
    driver, missing, malformed = errors
    assert isinstance(driver, kru.DriverError) and driver.name == "KRUDRV_ERROR_FLAG"
    assert str(driver).endswith("[KRUDRV_ERROR_FLAG]") and "признак" in str(driver)
    assert isinstance(missing, OSError) and isinstance(missing, kru.FileError)
    assert (missing.errno, missing.path, missing.status) == (2, str(tmp_path / "none.txt"),
                                                             "OpenFailed")
    assert "Ошибка при открытии файла!" in str(missing) and "[OpenFailed]" in str(missing)
    assert isinstance(malformed, ValueError) and isinstance(malformed, kru.FileFormatError)
    for error in errors + [kru.BusError(kru._kru.ERROR_BUS, "KRUDRV_ERROR_BUS", "нет", "f")]:
        back = pickle.loads(pickle.dumps(error))
        assert type(back) is type(error) and str(back) == str(error)
        assert back.__dict__ == error.__dict__
    assert pickle.loads(pickle.dumps(missing)).errno == 2


def test_the_version_is_the_project_s():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        version = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read()).group(1)
    assert kru.__version__ == version


def test_star_import_leaves_open_alone_and_brings_the_enums():
    namespace = {}
    exec("from kru import *", namespace)
    assert "open" not in namespace and namespace["ExchangeMode"] is kru.ExchangeMode
    assert namespace["KEEP_MASK"] is kru.KEEP_MASK


def test_statuses_and_results_have_a_readable_repr(module):
    status = module.registration.status()
    assert repr(status).startswith("RunStatus(state=0x") and "flags=['stopped']" in repr(status)
    assert repr(kru.sim.journal()[-1]).startswith("Call(krudrv_status_Q(")
    assert repr(kru.KEEP_MASK) == "kru.KEEP_MASK"


def test_wait_without_a_timeout_waits_for_the_end_however_long(module):
    module.registration.packets = [(1000, 1)]
    module.registration.set_generator(period_range=kru.RANGE_COARSE, period=80e-3)
    module.registration.arm()
    module.registration.start()
    with pytest.raises(TimeoutError):
        module.wait(1.0, which="registration")
    assert "stopped" in module.registration.wait(None).flags
    assert kru.sim.now() >= 80.0


def test_a_configuration_reads_under_the_session_s_names_and_writes_from_them(tmp_path, tool):
    sample = tmp_path / "sample.kru"
    subprocess.run([tool("kru_configuration_sample"), str(sample)], check=True)
    config = files.read_configuration(sample)
    forming = config["forming"]
    assert forming["exchange_mode"] is kru.ExchangeMode.PACKET is forming["exchangeMode"]
    assert forming["start_source"] is kru.StartSource.CODE_AND_EXTERNAL
    assert forming["endless"] == 1 and config["settings"]["end_state"] is kru.EndState.Z_STATE
    plain = {part: dict(fields) for part, fields in config.items()}  # snake_case keys only
    assert "exchange_mode" in plain["forming"] and "exchangeMode" not in plain["forming"]
    copy = tmp_path / "copy.kru"
    files.write_configuration(copy, plain)
    assert copy.read_bytes() == sample.read_bytes()


def loaded_configuration():
    config = files.new_configuration()
    for key, mode in (("registration", kru.PACKET), ("forming", kru.SINGLE)):
        d = config[key]
        d["exchange_mode"] = mode
        d["packet_count"] = 2
        d["packet_periods"][:2] = [3, 2]
        d["packet_cycles"][:2] = [1, 2]
        d["period"] = 2e-6
        d["start_source"] = kru.START_CODE
        d["channel_on"][[0, 5, 63]] = 1
    config["forming"]["data"][:5] = [1, 2, 3, 4, 5]
    config["settings"]["form_mask"][:5] = 2**64 - 1
    config["settings"]["output_levels"] = np.array([5.0, 3.3, 2.5, 0.0])
    config["settings"]["pre_trigger"] = 1
    config["codes"]["sync_code"][0, [1, 2]] = 1
    config["codes"]["sync_mask"][0, :] = 1
    return config


def test_apply_configuration_sends_as_the_panel_s_load_and_the_module_takes_it(module):
    kru.sim.clear_journal()
    module.apply_configuration(loaded_configuration())
    sent = [c.function for c in kru.sim.journal() if not c.function.endswith("_Q")]
    assert sent == (["krudrv_config_trigger", "krudrv_config_trigger", "krudrv_config_stop",
                     "krudrv_config_stop"] * 2 + ["krudrv_set_synhro_mode"]
                    + ["krudrv_config_channel", "krudrv_set_mode", "krudrv_config_mode",
                       "krudrv_synhro_gener", "krudrv_synhro_trigger", "krudrv_synhro_stop"] * 2
                    + ["krudrv_config_inpExt", "krudrv_config_inpExt", "krudrv_config_preTrig",
                       "krudrv_config_Uout", "krudrv_write_allData", "krudrv_write_dataKF"])
    assert kru.sim.journal_texts()[-1].startswith(f"krudrv_write_dataKF({module.handle}, 5, 0")
    f, r = module.forming, module.registration
    assert (r.exchange_mode, f.exchange_mode) == (kru.PACKET, kru.SINGLE)
    assert f.packets == [(3, 1), (2, 2)] and f.channels == {1, 6, 64}
    assert f.start_source is kru.StartSource.CODE and module.pre_trigger is True
    assert f.output_levels == (5.0, 3.3, 2.5, 0.0) and r.start_code == 0b110
    data, mask = f.read_data(5)
    assert list(data) == [1, 2, 3, 4, 5]


def test_apply_configuration_checks_as_the_load_does_before_sending(module):
    config = loaded_configuration()
    config["forming"]["clock_source"] = 9
    kru.sim.clear_journal()
    with pytest.raises(kru.FileFormatError, match=r"forming.clockSource \(forming.clock_source\)"):
        module.apply_configuration(config)
    assert kru.sim.journal() == []


def test_mypy_strict_passes_on_the_examples():
    examples = os.path.join(os.path.dirname(__file__), "..", "examples")
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))
    result = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                             "--cache-dir", os.devnull, examples], capture_output=True,
                            text=True, env=env)
    assert result.returncode == 0, result.stdout + result.stderr


def test_the_readme_example_gets_the_formed_words():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    example = re.search(r"```python\n(.*?)```", readme[readme.index("## Python"):], re.S).group(1)
    namespace = {}
    exec(compile(example, "README.md", "exec"), namespace)
    expected = np.concatenate([np.arange(100), np.tile(np.arange(100, 150), 2)])
    np.testing.assert_array_equal(namespace["data"], expected)
