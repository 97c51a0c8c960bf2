"""Every file the panel writes, round trip against the program's own writers and tools, and
the panel's refusals as exceptions with its messages."""

import os
import shutil
import socket
import stat
import subprocess

import numpy as np
import pytest

import kru
from kru import files

RNG = np.random.default_rng(11)
ALL = 2**64 - 1


def words(n):
    return RNG.integers(0, 2**63, size=n, dtype=np.uint64) * 2 + RNG.integers(0, 2, size=n,
                                                                              dtype=np.uint64)


CASES = [
    ("registration, all channels", kru.REGISTRATION, None, False),
    ("registration, some channels", kru.REGISTRATION, [1, 2, 17, 64], False),
    ("forming with a mask", kru.FORMING, None, True),
    ("forming, some channels", kru.FORMING, [3, 33, 40], True),
    ("forming without a mask", kru.FORMING, [5, 6], False),
]


def channel_bits(channels):
    return np.uint64(sum(1 << (n - 1) for n in (channels or range(1, 65))))


@pytest.mark.parametrize("title,direction,channels,with_mask", CASES)
def test_data_text_round_trip(tmp_path, title, direction, channels, with_mask):
    data, mask = words(300), (words(300) if with_mask else None)
    cols = channels or list(range(1, 65))
    names = {n: f"имя_{n}" for n in cols}
    path = tmp_path / "data.txt"
    files.write_data_text(path, direction, data, channels, names, mask)
    back = files.read_data_text(path, direction, channels)
    keep = channel_bits(channels)
    driven = (mask if mask is not None else np.full(300, ALL, np.uint64)) & keep
    if direction == kru.FORMING:
        np.testing.assert_array_equal(back.mask, driven)
        np.testing.assert_array_equal(back.data, data & driven)
    else:
        assert back.mask is None
        np.testing.assert_array_equal(back.data, data & keep)
    assert back.names == names


@pytest.mark.parametrize("title,direction,channels,with_mask", CASES)
def test_vcd_matches_what_the_program_exports_and_imports(tmp_path, tool, title, direction,
                                                          channels, with_mask):
    data, mask = words(200), (words(200) if with_mask else None)
    cols = channels or list(range(1, 65))
    names = [f"sig{n}" for n in cols]
    text = tmp_path / "data.txt"
    files.write_data_text(text, direction, data, channels, names, mask)
    # The program's export of that data text file, and the package's of the same words.
    ours, theirs = tmp_path / "ours.vcd", tmp_path / "theirs.vcd"
    files.write_vcd(ours, direction, data, channels, names, mask, period=1e-6)
    subprocess.run([tool("kru_vcd"), "export", str(text), "-o", str(theirs), "--period", "1e-6"],
                   check=True, capture_output=True)
    assert ours.read_bytes() == theirs.read_bytes()
    # The program's import of our VCD, read as a data text file, equals ours read directly.
    imported = tmp_path / "imported.txt"
    subprocess.run([tool("kru_vcd"), "import", str(ours), "-o", str(imported), "--period",
                    "1e-6"], check=True, capture_output=True)
    direct = files.read_vcd(ours, period=1e-6, channels=range(1, len(cols) + 1))
    via_text = files.read_data_text(imported, kru.FORMING, range(1, len(cols) + 1))
    np.testing.assert_array_equal(direct.data, via_text.data)
    np.testing.assert_array_equal(direct.mask, via_text.mask)
    assert list(direct.wires) == names
    assert direct.lost_changes == 0 and direct.message == ""


def test_vcd_wires_find_their_channels_by_name(tmp_path):
    data = words(50)
    path = tmp_path / "x.vcd"
    files.write_vcd(path, kru.REGISTRATION, data, [1, 2], ["clk", "dat"])
    got = files.read_vcd(path, channels=[10, 20], names={10: "dat", 20: "clk"})
    assert got.wires == {"clk": 20, "dat": 10}
    np.testing.assert_array_equal(got.data >> np.uint64(19) & np.uint64(1), data & np.uint64(1))


def test_configuration_from_the_program_reads_and_writes_back_byte_for_byte(tmp_path, tool):
    theirs, ours = tmp_path / "theirs.kru", tmp_path / "ours.kru"
    subprocess.run([tool("kru_configuration_sample"), str(theirs)], check=True)
    config = files.read_configuration(theirs)
    r, f, s, c = config["registration"], config["forming"], config["settings"], config["codes"]
    assert (r["packetCount"], f["packetCount"], f["infiniteRun"], r["triggerSource"]) == (3, 4, 1, 3)
    assert f["period"] == 2.5e-6 and r["period"] == 1.25e-6
    assert r["channelName"][0] == "Канал_0_1" and f["channelName"][63] == "Канал_1_64"
    assert list(r["slotChannel"][:3]) == [63, 62, 61]
    assert r["slotPanel"][5] == 105 and r["chanPanel"][5] == 205
    assert r["packetCycles"][1023] == 2047
    assert f["data"][1] == (((3 * 2654435761) & 0xFFFFFFFF) + 1) << 32 | ((2 * 2654435761) & 0xFFFFFFFF) + 1
    assert r["entryPacket"][-1] == 7 and r["entryPeriod"][12345] == 0xDEADBEEF
    assert list(s["outputLevel"]) == [5.0, 3.3, 2.5, 0.0] and s["input50Ohm"][1] == 1
    assert s["formMask"][0] == ((~1 & 0xFFFFFFFF) << 32 | 0xFFFFFFFF)
    assert c["syncCode"][1, 63] == 1 and c["syncMask"][3, 17] == 1 and c["syncMask"].sum() == 2
    files.write_configuration(ours, config)
    assert ours.read_bytes() == theirs.read_bytes()


def test_a_new_configuration_loads(tmp_path):
    path = tmp_path / "new.kru"
    config = files.new_configuration()
    config["forming"]["packetPeriods"][0] = 99
    files.write_configuration(path, config)
    assert os.path.getsize(path) == kru._kru.CONFIGURATION_FILE_SIZE
    assert files.read_configuration(path)["forming"]["packetPeriods"][0] == 99


@pytest.mark.parametrize("section,field,value", [
    ("registration", "packetCount", 0),
    ("forming", "packetCycles", np.zeros(1024, np.uint32)),
    ("forming", "period", float("inf")),
    ("registration", "slotChannel", np.zeros(64, np.int16)),
    ("codes", "syncMask", np.full((4, 64), 2, np.int16)),
])
def test_a_configuration_the_program_would_refuse_is_not_written(tmp_path, section, field, value):
    path = tmp_path / "old.kru"
    path.write_bytes(b"the previous file")
    config = files.new_configuration()
    config[section][field] = value
    with pytest.raises(kru.FileFormatError):
        files.write_configuration(path, config)
    assert path.read_bytes() == b"the previous file"
    assert os.listdir(tmp_path) == ["old.kru"]


@pytest.mark.parametrize("change,error", [
    (lambda c: c["forming"].pop("data"), "no field forming.data"),
    (lambda c: c["forming"].__setitem__("channelOn", [1] * 63), "shape"),
    (lambda c: c["settings"].__setitem__("syncMode", 70000), "int16"),
    (lambda c: c["forming"]["channelName"].__setitem__(0, "я" * 40), "63 bytes"),
])
def test_a_malformed_configuration_dict_raises_value_error(tmp_path, change, error):
    config = files.new_configuration()
    change(config)
    with pytest.raises(ValueError, match=error):
        files.write_configuration(tmp_path / "x.kru", config)
    assert os.listdir(tmp_path) == []


def test_frame_conversion_matches_the_program(tmp_path, tool):
    samples = os.path.join(os.environ["KRU_TEST_BIN"], "samples")
    for name in ("rs0001.q10", "ru0001.q10", "rf0001.q10"):
        ours_dir, theirs_dir = tmp_path / "ours", tmp_path / "theirs"
        for folder in (ours_dir, theirs_dir):
            folder.mkdir(exist_ok=True)
            shutil.copy(os.path.join(samples, name), folder / name)
        result = files.convert_frame(ours_dir / name)
        subprocess.run([tool("kru_convert"), str(theirs_dir / name)], check=True,
                       capture_output=True)
        assert result.output == str(ours_dir / ("U" + name))
        assert (ours_dir / ("U" + name)).read_bytes() == (theirs_dir / ("U" + name)).read_bytes()
        assert result.words * 2 == os.path.getsize(result.output)


def test_frame_conversion_through_a_given_table_matches_the_program(tmp_path, tool):
    samples = os.path.join(os.environ["KRU_TEST_BIN"], "samples")
    table = os.path.join(files.TABLES_FOLDER, "kru_m_3.tbl")
    for side in ("ours", "theirs"):
        (tmp_path / side).mkdir()
        shutil.copy(os.path.join(samples, "rs0002.q10"), tmp_path / side / "rs0002.q10")
    files.convert_frame(tmp_path / "ours" / "rs0002.q10", table=table)
    subprocess.run([tool("kru_convert"), "--table", table, str(tmp_path / "theirs" / "rs0002.q10")],
                   check=True, capture_output=True)
    assert (tmp_path / "ours" / "Urs0002.q10").read_bytes() == \
        (tmp_path / "theirs" / "Urs0002.q10").read_bytes()


REFUSALS = [
    ("missing data text", lambda p: files.read_data_text(p / "none.txt", kru.FORMING),
     kru.FileError, "Ошибка при открытии файла!"),
    ("empty data text", lambda p: (p.joinpath("e.txt").write_text(""),
                                   files.read_data_text(p / "e.txt", kru.FORMING)),
     kru.FileError, "Ошибка чтения из файла!"),
    ("bad data text", lambda p: (p.joinpath("b.txt").write_text("a,b,c\n1,0,1\n1,0,Q\n"),
                                 files.read_data_text(p / "b.txt", kru.FORMING, [1, 2, 3])),
     kru.FileFormatError, "Не корректные данные: период 2, канал 3"),
    ("no channel", lambda p: files.write_data_text(p / "n.txt", kru.FORMING, [1], []),
     kru.FileFormatError, "Не выбран ни один канал"),
    ("folder not writable", lambda p: files.write_data_text(p / "no" / "x.txt", 1, [1]),
     kru.FileError, "Ошибка при открытии файла!"),
    ("vcd without wires", lambda p: (p.joinpath("w.vcd").write_text("$enddefinitions $end\n"),
                                     files.read_vcd(p / "w.vcd")),
     kru.FileFormatError, "нет ни одного сигнала"),
    ("short configuration", lambda p: (p.joinpath("s.kru").write_bytes(b"x" * 100),
                                       files.read_configuration(p / "s.kru")),
     kru.FileFormatError, "Ошибка чтения из файла!"),
    ("configuration folder", lambda p: files.read_configuration(p),
     kru.FileFormatError, "Ошибка чтения из файла!"),
    ("frame file name", lambda p: (p.joinpath("x.q10").write_bytes(b"\0" * 100),
                                   files.convert_frame(p / "x.q10")),
     kru.FileFormatError, "rs<XXXX>.q10"),
    ("missing frame file", lambda p: files.convert_frame(p / "rs0001.q10"),
     kru.FileError, "Ошибка при открытии файла!"),
]


FIFO_READERS = [
    ("data text", lambda p: files.read_data_text(p, kru.FORMING), kru.FileError,
     "Ошибка при открытии файла!"),
    ("vcd", lambda p: files.read_vcd(p), kru.FileError, "Ошибка при открытии файла!"),
    ("configuration", lambda p: files.read_configuration(p), kru.FileFormatError,
     "Ошибка чтения из файла!"),
    ("frame", lambda p: files.convert_frame(p), kru.FileError, "Ошибка при открытии файла!"),
]


@pytest.mark.parametrize("title,read,error,message", FIFO_READERS, ids=[r[0] for r in FIFO_READERS])
def test_a_named_pipe_is_refused_without_waiting_for_a_writer(tmp_path, title, read, error,
                                                               message):
    fifo = tmp_path / "rs0001.q10"
    os.mkfifo(fifo)
    with pytest.raises(error, match=message):
        read(fifo)


@pytest.mark.parametrize("title,action,error,message", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_the_panel_refusals_are_exceptions_with_its_messages(tmp_path, title, action, error,
                                                              message):
    with pytest.raises(error) as raised:
        action(tmp_path)
    assert message in str(raised.value)


def test_a_failed_save_keeps_the_previous_file(tmp_path):
    path = tmp_path / "keep.txt"
    files.write_data_text(path, kru.REGISTRATION, [1, 2, 3], [1])
    before = path.read_bytes()
    with pytest.raises(kru.FileFormatError):
        files.write_data_text(path, kru.REGISTRATION, [1], [])
    with pytest.raises(ValueError):
        files.write_data_text(path, kru.REGISTRATION, [1], [65])
    assert path.read_bytes() == before


def test_the_converter_example_goes_from_data_text_to_vcd_and_back(tmp_path):
    import sys
    example = os.path.join(os.path.dirname(__file__), "..", "examples", "convert_files.py")
    data, mask = words(40), words(40)
    files.write_data_text(tmp_path / "f.txt", kru.FORMING, data, [1, 2, 3], ["a", "b", "c"], mask)
    run = lambda *a: subprocess.run([sys.executable, example, *map(str, a)], capture_output=True,
                                    text=True)
    step = run("vcd", tmp_path / "f.txt", tmp_path / "f.vcd", "--forming", "--channels", 3,
               "--period", 1e-6)
    assert step.returncode == 0, step.stdout + step.stderr
    step = run("text", tmp_path / "f.vcd", tmp_path / "g.txt", "--period", 1e-6)
    assert step.returncode == 0, step.stdout + step.stderr
    back = files.read_data_text(tmp_path / "g.txt", kru.FORMING, [1, 2, 3])
    np.testing.assert_array_equal(back.mask, mask & np.uint64(7))
    np.testing.assert_array_equal(back.data, data & mask & np.uint64(7))
    assert back.names == {1: "a", 2: "b", 3: "c"}
    failed = run("vcd", tmp_path / "none.txt", tmp_path / "x.vcd")
    assert failed.returncode == 1 and "Ошибка при открытии файла!" in failed.stdout


def _make_fifo(path):
    os.mkfifo(path)


def _make_device(path):
    os.mknod(path, 0o600 | stat.S_IFCHR, os.makedev(1, 3))  # the null device's numbers


def _make_socket(path):
    with socket.socket(socket.AF_UNIX) as s:
        s.bind(os.fspath(path))


def _make_link_to_fifo(path):
    os.mkfifo(path.parent / "linked")
    os.symlink("linked", path)


REFUSED_TARGETS = [
    ("fifo", _make_fifo),
    ("device node", _make_device),
    ("socket", _make_socket),
    ("folder", os.mkdir),
    ("link to a fifo", _make_link_to_fifo),
    ("dangling link", lambda p: os.symlink("linked", p)),
]


def _frame_output(path):
    (path.parent / "rs0001.q10").write_bytes(b"H" * 48 + b"\x12\xfc\x33\x03")
    return files.convert_frame(path.parent / "rs0001.q10")


WRITERS = [
    ("data text", "data.txt", lambda p: files.write_data_text(p, kru.REGISTRATION, [1, 2], [1])),
    ("vcd", "data.vcd", lambda p: files.write_vcd(p, kru.REGISTRATION, [1, 2], [1])),
    ("configuration", "setup.kru",
     lambda p: files.write_configuration(p, files.new_configuration())),
    ("frame conversion", "Urs0001.q10", _frame_output),
]


def _state(folder):
    """Each entry of folder as lstat sees it: kind, size and link target."""
    return sorted((e.name, stat.S_IFMT(e.stat(follow_symlinks=False).st_mode),
                   os.readlink(e.path) if e.is_symlink() else None)
                  for e in os.scandir(folder) if e.name != "rs0001.q10")


@pytest.mark.parametrize("writer,name,write", WRITERS, ids=[w[0] for w in WRITERS])
@pytest.mark.parametrize("kind,make", REFUSED_TARGETS, ids=[t[0] for t in REFUSED_TARGETS])
def test_a_save_refuses_what_is_not_a_regular_file_and_leaves_it(tmp_path, writer, name, write,
                                                                  kind, make):
    target = tmp_path / name
    make(target)
    before = _state(tmp_path)
    with pytest.raises(kru.FileError, match="Ошибка при открытии файла!"):
        write(target)
    assert _state(tmp_path) == before


@pytest.mark.parametrize("writer,name,write", WRITERS, ids=[w[0] for w in WRITERS])
def test_a_save_through_a_link_replaces_the_linked_file_and_keeps_the_link(tmp_path, writer,
                                                                            name, write):
    (tmp_path / "linked").write_bytes(b"previous")
    os.chmod(tmp_path / "linked", 0o640)
    os.symlink("linked", tmp_path / name)
    write(tmp_path / name)
    assert os.readlink(tmp_path / name) == "linked"
    assert (tmp_path / "linked").read_bytes() != b"previous"
    assert stat.S_IMODE(os.stat(tmp_path / "linked").st_mode) == 0o640
    left = {"linked", name} | ({"rs0001.q10"} if name.endswith(".q10") else set())
    assert sorted(os.listdir(tmp_path)) == sorted(left), "a temporary file left"
