"""kru.decode and kru.decoders: protocol decoding through kru_decode, on streams formed and
registered on the simulated module's loopback."""

import os
import signal
import threading
import time

import numpy as np
import pytest

import kru

TEST_DECODERS = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "decode",
                             "test_decoders")


def uart_line(channel, data, periods_per_bit=10, idle=30):
    """A UART line (8N1, idle high) on channel 1..64, one 64-bit word a period."""
    bits = []
    for byte in data:
        bits += [0] + [(byte >> i) & 1 for i in range(8)] + [1]
    line = np.concatenate([np.ones(idle, dtype=np.uint64),
                           np.repeat(np.array(bits, dtype=np.uint64), periods_per_bit),
                           np.ones(idle, dtype=np.uint64)])
    return line << np.uint64(channel - 1)


def registered(module, words, period=1e-6):
    n = len(words)
    for d in (module.registration, module.forming):
        d.channels = range(1, 65)
        d.exchange_mode = kru.PACKET
        d.packets = [(n, 1)]
        d.set_generator(kru.INTERNAL, kru.RISING, kru.RANGE_AUTO, period)
        d.start_source = kru.START_PROGRAM
    module.forming.write_data(words, mask=np.full(n, 2**64 - 1, dtype=np.uint64))
    module.arm()
    module.start()
    module.wait(timeout=5)
    return module.registration.read_data(n)


def test_a_registered_uart_stream_decodes_to_the_bytes_sent(module):
    words = registered(module, uart_line(37, b"KRU\x00\xff"))
    annotations = kru.decode(words, 1e-6, "uart", channels={"rx": 37},
                             options={"baudrate": 100000})
    data = [a for a in annotations if a.annotation_class == "rx-data"]
    assert [a.texts[0] for a in data] == ["4B", "52", "55", "00", "FF"]
    # Period numbers: the first byte's data bits start one bit after its start bit.
    assert (data[0].start, data[0].end) == (40, 120)
    assert {a.row for a in annotations} == {"rx-data", "rx-data-bits"}
    assert all(a.decoder == "uart" for a in annotations)


def test_stacked_decoders_and_options_reach_the_program():
    # The SPI bytes 0x9F, 0x01 as MOSI on channel 2, clocked on channel 1, chip select 3.
    words = []
    for byte in (0x9F, 0x01):
        for i in range(7, -1, -1):
            bit = (byte >> i) & 1
            words += [bit << 1] * 4 + [(bit << 1) | 1] * 4
    words = [4] * 10 + words + [0] * 10 + [4] * 10
    annotations = kru.decode(words, None, "spi", channels={"clk": 1, "mosi": 2, "cs": 3},
                             options={"cpol": 0})
    assert [a.texts[0] for a in annotations if a.annotation_class == "mosi-data"] == ["9F", "01"]
    with pytest.raises(ValueError, match="i2c"):
        kru.decode(words, None, "spi", channels={"clk": 1}, stack=["eeprom24xx"])


def test_decoders_lists_the_library_with_channels_and_options():
    listed = {d["id"]: d for d in kru.decoders()}
    assert len(listed) >= 100
    uart = listed["uart"]
    assert [c["id"] for c in uart["optional_channels"]] == ["rx", "tx"]
    baudrate = next(o for o in uart["options"] if o["id"] == "baudrate")
    assert (baudrate["type"], baudrate["default"]) == ("int", "115200")
    parity = next(o for o in uart["options"] if o["id"] == "parity")
    assert "even" in parity["values"]
    assert "rx-data" in [r["id"] for r in uart["annotation_rows"]]


@pytest.mark.parametrize("decoder, channels, options, message", [
    ("nosuch", {"rx": 1}, {}, 'unknown decoder "nosuch"'),
    ("uart", {"rx": 65}, {}, "rx=65 is not a channel of the input (1..64)"),
    ("uart", {"rx": 1}, {"baudrate": "fast"}, 'bad value "fast" for option baudrate'),
    ("uart", {"rx": 1}, {"parity": "sometimes"}, "one of none, odd, even"),
    ("spi", {"mosi": 1}, {}, "the channel clk (Clock) is required"),
    ("uart", {"rx": 1}, {"format": "a:b"}, "cannot stand in a value"),
])
def test_bad_requests_raise_value_error_naming_what_is_allowed(decoder, channels, options,
                                                               message):
    with pytest.raises(ValueError) as raised:
        kru.decode([0, 1, 0], 1e-6, decoder, channels=channels, options=options)
    assert message in str(raised.value)


def test_a_decoder_that_raises_is_a_decode_error(monkeypatch):
    monkeypatch.setenv("SIGROKDECODE_DIR", TEST_DECODERS)
    monkeypatch.setenv("PYTHONDONTWRITEBYTECODE", "1")  # nothing beside the sources
    with pytest.raises(kru.DecodeError, match="ValueError: .*the line moved at period 3"):
        kru.decode([0, 0, 0, 1, 1], 1e-6, "failing", channels={"line": 1})


def test_a_hanging_decoder_is_stopped_at_the_timeout(monkeypatch):
    monkeypatch.setenv("SIGROKDECODE_DIR", TEST_DECODERS)
    monkeypatch.setenv("PYTHONDONTWRITEBYTECODE", "1")  # nothing beside the sources
    began = time.monotonic()
    with pytest.raises(kru.DecodeError, match="did not finish within 0.5 s"):
        kru.decode([0, 1] * 10, 1e-6, "failing", channels={"line": 1},
                   options={"mode": "hang"}, timeout=0.5)
    assert time.monotonic() - began < 5


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


def test_a_killed_program_is_a_decode_error(monkeypatch):
    monkeypatch.setenv("SIGROKDECODE_DIR", TEST_DECODERS)
    monkeypatch.setenv("PYTHONDONTWRITEBYTECODE", "1")  # nothing beside the sources
    outcome = {}

    def run():
        try:
            kru.decode([0, 1] * 10, 1e-6, "failing", channels={"line": 1},
                       options={"mode": "hang"}, timeout=30)
        except kru.DecodeError as error:
            outcome["error"] = str(error)

    worker = threading.Thread(target=run)
    worker.start()
    deadline = time.monotonic() + 10
    while not children_of(os.getpid()) and time.monotonic() < deadline:
        time.sleep(0.05)
    for child in children_of(os.getpid()):
        os.kill(child, signal.SIGKILL)
    worker.join(10)
    assert outcome.get("error", "").startswith("kru_decode was ended by signal 9")
