#!/usr/bin/env python3
"""Reads a configuration file (.kru) by its byte map alone and checks every field against the
configuration the configuration tests save (ConfiguredProgramSavesItsWholeState).

Written apart from the program: it knows nothing of its records, only the file's layout:
two direction records of 58,733,472 bytes, the settings (48 bytes) and the forming mask, the
synchronisation codes and masks; little-endian integers and IEEE-754 doubles.
"""
import struct
import sys

FILE_SIZE = 134245232
RECORD = 58733472
WORDS = 4194304
SETTINGS = 2 * RECORD
MASK = SETTINGS + 48
CODES = MASK + 4 * WORDS
MASKS = CODES + 512

# The saved configuration, as the test sets it.
SETUP = [
    dict(exchange=2, infinite=0, step=0, clock=0, phase=1, range=1,
         period=7.68e-6 + 10 * 1.28e-6, trigger=2, stop=1,
         packets=[(100, 2), (50, 1), (7, 3)], channels={0, 1, 2, 15, 39, 63}, name="Вход"),
    dict(exchange=4, infinite=0, step=0, clock=0, phase=0, range=0,
         period=3.0e-8 + 20 * 5.0e-9, trigger=1, stop=0,
         packets=[(200, 1), (30, 1)], channels={3, 4, 5, 32, 33}, name="Выход"),
]
LEVELS = [5.0, 0.0, 3.3, 2.5]

failures = []


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


def expect_near(what, got, want, tolerance):
    if abs(got - want) > tolerance:
        failures.append(f"{what}: {got!r}, expected {want!r}")


def data_word(d, i):
    return ((i * 2654435761) & 0xFFFFFFFF) ^ (0x5A5A0000 if d == 0 else 0x00C3C3C3)


def mask_word(i):
    return ~(i * 40503) & 0xFFFFFFFF


def check_record(raw, d):
    s = SETUP[d]
    base = d * RECORD
    (packet_count, exchange, infinite, step, clock, phase, rng) = struct.unpack_from("<7h", raw, base)
    expect(f"dir {d} reserved", raw[base + 14:base + 16], b"\0\0")
    (period,) = struct.unpack_from("<d", raw, base + 16)
    (trigger, stop) = struct.unpack_from("<2h", raw, base + 24)
    expect(f"dir {d} packetCount", packet_count, len(s["packets"]))
    expect(f"dir {d} exchangeMode", exchange, s["exchange"])
    expect(f"dir {d} infiniteRun", infinite, s["infinite"])
    expect(f"dir {d} stepRun", step, s["step"])
    expect(f"dir {d} clockSource", clock, s["clock"])
    expect(f"dir {d} phaseEdge", phase, s["phase"])
    expect(f"dir {d} periodRange", rng, s["range"])
    # the module rounds the period to its increments; the file keeps what was set or read back
    expect_near(f"dir {d} period", period, s["period"], 1e-12)
    expect(f"dir {d} triggerSource", trigger, s["trigger"])
    expect(f"dir {d} stopByCode", stop, s["stop"])
    channel_on = struct.unpack_from("<64h", raw, base + 28)
    for c in range(64):
        expect(f"dir {d} channelOn[{c}]", channel_on[c], 1 if c in s["channels"] else 0)
    for c in range(64):
        field = raw[base + 160 + 64 * c:base + 160 + 64 * (c + 1)]
        name = field.split(b"\0", 1)[0].decode("utf-8")
        expect(f"dir {d} channelName[{c}]", name, f"{s['name']} {c + 1}")
    periods = struct.unpack_from("<1024I", raw, base + 4256)
    cycles = struct.unpack_from("<1024I", raw, base + 8352)
    for p, (want_periods, want_cycles) in enumerate(s["packets"]):
        expect(f"dir {d} packetPeriods[{p}]", periods[p], want_periods)
        expect(f"dir {d} packetCycles[{p}]", cycles[p], want_cycles)
    slot_channel = struct.unpack_from("<64h", raw, base + 12704)
    slot_bit = struct.unpack_from("<64I", raw, base + 12832)
    slot_word = struct.unpack_from("<64h", raw, base + 13088)
    if sorted(slot_channel) != list(range(64)):
        failures.append(f"dir {d} slotChannel is not an order of the 64 channels: {slot_channel}")
    for s_ in range(64):
        c = slot_channel[s_]
        expect(f"dir {d} slotBit[{s_}]", slot_bit[s_], 1 << (c % 32))
        expect(f"dir {d} slotWord[{s_}]", slot_word[s_], c // 32)
    data = struct.unpack_from(f"<{WORDS}I", raw, base + 13216)
    for i in (0, 1, 2, 459, 4095, WORDS // 2, WORDS - 1):
        expect(f"dir {d} data[{i}]", data[i], data_word(d, i))
    wrong = sum(1 for i in range(0, WORDS, 997) if data[i] != data_word(d, i))
    expect(f"dir {d} data words off the pattern (every 997th)", wrong, 0)


def check_settings(raw):
    (sync_mode, pre_trigger) = struct.unpack_from("<2h", raw, SETTINGS)
    (end_state,) = struct.unpack_from("<H", raw, SETTINGS + 4)
    (handlers_on, in1, in2) = struct.unpack_from("<3h", raw, SETTINGS + 6)
    expect("reserved", raw[SETTINGS + 12:SETTINGS + 16], b"\0\0\0\0")
    levels = struct.unpack_from("<4d", raw, SETTINGS + 16)
    expect("syncMode", sync_mode, 0)
    expect("preTrigger", pre_trigger, 1)
    expect("channelEndState", end_state, 1)
    expect("handlersOn", handlers_on, 1)
    expect("input50Ohm", (in1, in2), (1, 0))
    for i in range(4):
        expect_near(f"outputLevel[{i}]", levels[i], LEVELS[i], 1e-12)
    mask = struct.unpack_from(f"<{WORDS}I", raw, MASK)
    for i in (0, 1, 459, WORDS - 1):
        expect(f"formMask[{i}]", mask[i], mask_word(i))
    wrong = sum(1 for i in range(0, WORDS, 997) if mask[i] != mask_word(i))
    expect("mask words off the pattern (every 997th)", wrong, 0)


def check_codes(raw):
    for slot in range(4):
        code = (0x0123456789ABCDEF * (slot + 1)) & 0xFFFFFFFFFFFFFFFF
        mask = 0xFFFF0000FFFF0000 >> slot
        code_bits = struct.unpack_from("<64h", raw, CODES + 128 * slot)
        mask_bits = struct.unpack_from("<64h", raw, MASKS + 128 * slot)
        for k in range(64):
            expect(f"syncCode[{slot}][{k}]", code_bits[k], (code >> k) & 1)
            expect(f"syncMask[{slot}][{k}]", mask_bits[k], (mask >> k) & 1)


def main():
    if len(sys.argv) != 2:
        print("usage: kru_file_check.py FILE.kru", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    if len(raw) != FILE_SIZE:
        print(f"{sys.argv[1]}: {len(raw)} bytes, expected {FILE_SIZE}")
        return 1
    check_record(raw, 0)
    check_record(raw, 1)
    check_settings(raw)
    check_codes(raw)
    for line in failures[:40]:
        print(line)
    if failures:
        print(f"{len(failures)} fields differ")
        return 1
    print(f"{sys.argv[1]}: every field as saved")
    return 0


if __name__ == "__main__":
    sys.exit(main())
