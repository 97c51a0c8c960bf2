"""kru.compare: the fail log and the delay search over a loopback run on the simulated module
with a known delay and known bit errors, the same from kru_compare, and the log's JSON
against its schema."""

import json
import os
import subprocess

import jsonschema
import numpy as np
import pytest

import kru

ALL = 2**64 - 1
SCHEMA = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "fail_log.schema.json")
PERIODS = 1000
# Registration rows and channels (1-based) the cable flips.
ERRORS = [(10, 1), (57, 33), (58, 33), (300, 64), (999, 7)]


def loopback_run(delay, errors, channels=64):
    """A run over a loopback cable that is `delay` periods late and flips `errors`; the formed
    words and what registration stored."""
    listed = ",".join(f"{row}:{channel}" for row, channel in errors)
    kru.sim.load_bus("instrument VXI0::24::INSTR slot=3\n"
                     f"cabling VXI0::24::INSTR sync loopback delay={delay}"
                     + (f" errors={listed}" if errors else "") + "\n")
    formed = np.random.default_rng(3).integers(0, 2**63, size=PERIODS, dtype=np.uint64) * 2 + 1
    with kru.open("VXI0::24::INSTR", reset=True) as m:
        for d in (m.registration, m.forming):
            d.channels = range(1, channels + 1)
            d.exchange_mode = kru.PACKET
            d.packets = [(PERIODS, 1)]
            d.set_generator(kru.INTERNAL, kru.RISING, kru.RANGE_AUTO, 1e-6)
            d.start_source = kru.START_PROGRAM
        m.forming.write_data(formed, mask=np.full(PERIODS, ALL, dtype=np.uint64))
        m.arm()
        m.start()
        m.wait(timeout=5)
        registered = m.registration.read_data(PERIODS)
    return formed, registered


def logged_fails(log):
    cells = set()
    for record in log.records:
        assert record.kind == "fail"
        for k, bit in enumerate(record.xor):
            if bit == "1":
                cells.add((record.row, log.pairs[k]["registration"]))
    return cells


def test_a_run_three_periods_late_with_five_errors_finds_three_and_logs_exactly_them():
    formed, registered = loopback_run(3, ERRORS)
    log = kru.compare(formed, registered, delay="auto")
    assert log.delay == 3
    assert log.delay_search["best"] == {"delay": 3, "fails": 5, "bits": 64 * (PERIODS - 3)}
    assert log.verdict == "не годен"
    assert log.fails == 5
    assert log.periods_compared == PERIODS - 3
    assert logged_fails(log) == set(ERRORS)
    assert log.first_failing_row == 10
    # At delay 0 the same run fails nearly everywhere.
    assert kru.compare(formed, registered).fails > 10000


def test_masked_bits_never_fail_and_pairs_name_channels():
    formed, registered = loopback_run(0, [(5, 2), (6, 3)])
    mask = np.full(PERIODS, ALL, dtype=np.uint64)
    mask[4] = ALL ^ (1 << 1)  # channel 2 of row 5 not driven
    log = kru.compare(formed, registered, pairs="2:2,3:3", mask=mask)
    assert [(r.row, r.expected, r.mask, r.xor) for r in log.records] == [
        (6, "".join(str(int(formed[5]) >> c & 1) for c in (1, 2)), "11", "01")]
    assert log.pairs[1] == {"forming": 3, "registration": 3, "fails": 1, "first_failing_row": 6}
    assert kru.compare(formed, registered, pairs=[(1, 1)]).passed


def test_the_json_validates_against_the_schema_and_carries_the_options(tmp_path):
    formed, registered = loopback_run(0, [(20, 4), (21, 4), (22, 4)])
    formed[19:22] |= 1 << 3
    registered[19:22] = formed[19:22] & ~np.uint64(1 << 3)  # stuck at 0 three rows long
    log = kru.compare(formed, registered, fold=True, context=1, limit=5, module=("VXI0::24::INSTR",
                                                                                 "rev 1"))
    document = json.loads(log.to_json())
    with open(SCHEMA, encoding="utf-8") as f:
        jsonschema.validate(document, json.load(f))
    assert [(r["kind"], r["row"], r["count"]) for r in document["records"]] == [
        ("context", 19, 1), ("fail", 20, 3), ("context", 23, 1)]
    assert document["header"]["written"] == "1 of 1 written"
    assert document["header"]["module"] == {"resource": "VXI0::24::INSTR", "revision": "rev 1"}
    assert len(document["header"]["configurationSha256"]) == 64
    log.write(tmp_path / "fails.csv")
    assert "\nfail,20,20,1,20,1,3," in (tmp_path / "fails.csv").read_text(encoding="utf-8")
    with pytest.raises(OSError, match="Ошибка при открытии файла!"):
        log.write(tmp_path / "missing" / "fails.json")


@pytest.mark.parametrize("arguments, message", [
    ({"pairs": "1:65"}, "channels are 1..64"),
    ({"delay": "soon"}, "delay is a number"),
    ({"mask": [1, 2]}, "mask and formed differ"),
    ({"context": -1}, "context must be"),
])
def test_bad_arguments_are_refused(arguments, message):
    with pytest.raises(ValueError, match=message):
        kru.compare(np.zeros(4, dtype=np.uint64), np.zeros(4, dtype=np.uint64), **arguments)


def test_kru_compare_on_the_same_run_finds_three_and_logs_the_five(tmp_path, tool):
    formed, registered = loopback_run(3, ERRORS, channels=64)
    kru.files.write_data_text(tmp_path / "formed.txt", kru.FORMING, formed,
                              mask=np.full(PERIODS, ALL, dtype=np.uint64))
    kru.files.write_data_text(tmp_path / "registered.txt", kru.REGISTRATION, registered)
    result = subprocess.run([tool("kru_compare"), tmp_path / "formed.txt",
                             tmp_path / "registered.txt", "--delay", "auto", "--log",
                             tmp_path / "fails.json", "--junit", tmp_path / "report.xml"],
                            capture_output=True, text=True)
    assert result.returncode == 1, result.stdout + result.stderr
    assert "не годен, 5 fails in 997 rows, delay 3 (found in -64..64)" in result.stdout
    document = json.loads((tmp_path / "fails.json").read_text(encoding="utf-8"))
    with open(SCHEMA, encoding="utf-8") as f:
        jsonschema.validate(document, json.load(f))
    cells = {(r["row"], document["header"]["pairs"][k]["registration"])
             for r in document["records"] for k, bit in enumerate(r["xor"]) if bit == "1"}
    assert cells == set(ERRORS)
    assert 'tests="64" failures="4" errors="0"' in (tmp_path / "report.xml").read_text()
