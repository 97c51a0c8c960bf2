"""Universal mode: the two directions' settings, runs and RAM."""

from collections import namedtuple
import math
import numbers

import numpy as np

from . import _clock, _kru

REGISTRATION, FORMING, BOTH = 1, 2, 3
# Exchange modes of set_mode.
SINGLE, PACKET, CONTINUOUS = 1, 2, 4
# Generator clock sources, edges and period ranges.
INTERNAL, EXTERNAL = 0, 1
FALLING, RISING = 0, 1
RANGE_FINE, RANGE_COARSE, RANGE_AUTO = 0, 1, 2
# Start sources.
START_PROGRAM, START_CODE, START_EXTERNAL, START_CODE_AND_EXTERNAL = 0, 1, 2, 3
# End states of the channels after a forming run.
END_LAST_STATE, END_Z_STATE = 0, 1

# The generator's period limits in seconds per range: 5 ns steps from 30 ns in range 0,
# 1.28 us steps from 7.68 us in range 1, both in range 2.
PERIOD_LIMITS = {0: (30e-9, 327.68e-6), 1: (7.68e-6, 83.88608e-3), 2: (30e-9, 83.88608e-3)}
OUTPUT_LEVELS = (0.0, 2.5, 3.3, 5.0)
MAX_PACKET_PERIODS = 4194304
MAX_PACKET_CYCLES = 65536
RAM_PERIODS = _kru.RAM_PERIODS

_STATE_FLAGS = ("stopped", "waiting", "running")
_EVENT_FLAGS = ("cycle_end", "packets_end", "started", "ended", "overflow")
_FAULT_FLAGS = {0: "supply_1v8", 1: "supply_3v3", 8: "registration_ram", 9: "forming_ram"}

RunStatus = namedtuple("RunStatus", "state events faults flags messages")
RunStatus.__doc__ = """A direction's status words: state, events and faults as the module
reports them, flags (the set of the named bits: stopped, waiting, running, cycle_end,
packets_end, started, ended, overflow, supply_1v8, supply_3v3, registration_ram,
forming_ram) and messages (the operator message list's texts of the set bits)."""


def _known(value, unknown=-1):
    return None if value == unknown else value


def _flag(value):
    return None if value in (-1, 0xFFFF) else bool(value)


def _integer(value, what, low, high):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{what} must be an integer, not {value!r}")
    if not low <= value <= high:
        raise ValueError(f"{what} {value} is outside {low}..{high}")
    return int(value)


def _choice(value, what, choices):
    if isinstance(value, bool) or value not in choices:
        raise ValueError(f"{what} must be one of {sorted(choices)}, not {value!r}")
    return int(value)


def _word64(value, what):
    return _integer(value, what, 0, 2**64 - 1)


def _pair(value):
    """A 64-bit value as the driver's two words."""
    return [value & 0xFFFFFFFF, value >> 32]


def _joined(words):
    return int(words[0]) | int(words[1]) << 32


def channels_word(channels):
    """The 64-bit word of a set of channel numbers 1..64 (bit k = channel k+1)."""
    word = 0
    for n in channels:
        word |= 1 << (_integer(n, "channel", 1, 64) - 1)
    return word


def word_channels(word):
    """The set of channel numbers 1..64 whose bits are set in word."""
    return {k + 1 for k in range(64) if word >> k & 1}


def words_array(words, what="words"):
    """words as a C-contiguous numpy uint64 array; negative or fractional values refused."""
    array = np.asarray(words)
    if array.dtype != np.uint64:
        if array.size and array.dtype.kind not in "ui" and array.dtype != object:
            raise ValueError(f"{what} must be integers")
        if array.size and (array.min() < 0 or array.max() > 2**64 - 1):
            raise ValueError(f"{what} must be 64-bit words, 0..2**64-1")
        array = array.astype(np.uint64)
    return np.ascontiguousarray(array.reshape(-1))


def _seconds(value):
    if isinstance(value, bool) or not isinstance(value, numbers.Real) or not math.isfinite(value):
        raise ValueError(f"period must be a finite number of seconds, not {value!r}")
    return float(value)


def _check_period(period_range, seconds):
    low, high = PERIOD_LIMITS[period_range]
    if not low * (1 - 1e-9) <= _seconds(seconds) <= high * (1 + 1e-9):
        raise ValueError(f"period {seconds:g} s is outside range {period_range} "
                         f"({low:g} .. {high:g} s)")


def _ram_span(count, start):
    _integer(start, "start", 0, RAM_PERIODS)
    _integer(count, "count", 0, RAM_PERIODS - start)


class Direction:
    """One direction of universal mode (module.registration or module.forming).

    Every property is read from the module when asked (None where the module does not know
    it, e.g. after a reset); every assignment is checked, sent and read back. Invalid values
    raise ValueError (or TypeError) before anything is sent."""

    def __init__(self, module, number):
        self._module = module
        self.number = number

    def __repr__(self):
        return f"<kru {self.name} of {self._module.resource}>"

    @property
    def name(self):
        """'registration' or 'forming'."""
        return "registration" if self.number == REGISTRATION else "forming"

    def _call(self, function, *args):
        return self._module._call(function, *args)

    # --- channels ---
    @property
    def channels(self):
        """The enabled channels as a set of numbers 1..64."""
        words, _ = self._call("config_channel_q", self.number)
        return word_channels(_joined(words))

    @channels.setter
    def channels(self, channels):
        self._send_channels(channels_word(channels), None)

    @property
    def end_state(self):
        """What the channels do after a run: END_LAST_STATE (0) or END_Z_STATE (1)."""
        return _known(self._call("config_channel_q", self.number)[1], 0xFFFF)

    @end_state.setter
    def end_state(self, value):
        self._send_channels(None, _choice(value, "end state", {0, 1}))

    def _send_channels(self, word, end_state):
        words, current_end = self._call("config_channel_q", self.number)
        if word is None:
            word = _joined(words)
        if end_state is None:
            end_state = 0 if current_end == 0xFFFF else current_end
        self._call("config_channel", self.number, _pair(word), _pair(2**64 - 1), end_state)
        self._call("config_channel_q", self.number)

    # --- exchange mode ---
    def _mode(self):
        return self._call("set_mode_q", self.number)

    def _send_mode(self, mode=None, endless=None, step=None):
        current = self._mode()
        defaults = (SINGLE, 0, 0)  # what the module runs with while it knows none
        values = [c if c != -1 else d for c, d in zip(current, defaults)]
        for i, value in enumerate((mode, endless, step)):
            if value is not None:
                values[i] = int(value)
        self._call("set_mode", self.number, *values)
        self._mode()

    @property
    def exchange_mode(self):
        """SINGLE (1), PACKET (2) or CONTINUOUS (4)."""
        return _known(self._mode()[0])

    @exchange_mode.setter
    def exchange_mode(self, value):
        self._send_mode(mode=_choice(value, "exchange mode", {SINGLE, PACKET, CONTINUOUS}))

    @property
    def endless(self):
        """Endless run: the packet table repeats until stopped."""
        return _flag(self._mode()[1])

    @endless.setter
    def endless(self, value):
        self._send_mode(endless=bool(value))

    @property
    def step(self):
        """Step run: one period per start event."""
        return _flag(self._mode()[2])

    @step.setter
    def step(self, value):
        self._send_mode(step=bool(value))

    # --- generator ---
    def _generator(self):
        return self._call("synhro_gener_q", self.number)

    def set_generator(self, clock_source=None, edge=None, period_range=None, period=None):
        """Sets the generator in one call; the arguments left out keep the module's values
        (where it knows none: internal clock, rising edge, automatic range, the range's
        shortest period)."""
        # Everything given is checked before the module is asked for the rest.
        if clock_source is not None:
            _choice(clock_source, "clock source", {INTERNAL, EXTERNAL})
        if edge is not None:
            _choice(edge, "edge", {FALLING, RISING})
        if period_range is not None:
            _choice(period_range, "period range", set(PERIOD_LIMITS))
        if period is not None:
            _seconds(period)
        if period is not None:
            # Outside every range is refused before the module is asked for its range.
            _check_period(RANGE_AUTO if period_range is None else period_range, period)
        clock, phase, prange, seconds = self._generator()
        clock = (INTERNAL if clock == -1 else clock) if clock_source is None else clock_source
        phase = (RISING if phase == -1 else phase) if edge is None else edge
        prange = (RANGE_AUTO if prange == -1 else prange) if period_range is None else period_range
        if period is not None:
            seconds = period
        elif seconds == -1.0:  # unknown: the shortest period of the range
            seconds = PERIOD_LIMITS[prange][0]
        _check_period(prange, seconds)
        self._call("synhro_gener", self.number, clock, phase, prange, float(seconds))
        self._generator()

    @property
    def clock_source(self):
        """INTERNAL (0) or EXTERNAL (1)."""
        return _known(self._generator()[0])

    @clock_source.setter
    def clock_source(self, value):
        self.set_generator(clock_source=value)

    @property
    def edge(self):
        """FALLING (0) or RISING (1)."""
        return _known(self._generator()[1])

    @edge.setter
    def edge(self, value):
        self.set_generator(edge=value)

    @property
    def period_range(self):
        """RANGE_FINE (0), RANGE_COARSE (1) or RANGE_AUTO (2); limits in PERIOD_LIMITS."""
        return _known(self._generator()[2])

    @period_range.setter
    def period_range(self, value):
        self.set_generator(period_range=value)

    @property
    def period(self):
        """The generator period in seconds, as the module rounded it."""
        return _known(self._generator()[3], -1.0)

    @period.setter
    def period(self, value):
        self.set_generator(period=value)

    # --- start and stop ---
    @property
    def start_source(self):
        """START_PROGRAM (0), START_CODE (1), START_EXTERNAL (2) or START_CODE_AND_EXTERNAL (3)."""
        return _known(self._call("synhro_trigger_q", self.number))

    @start_source.setter
    def start_source(self, value):
        value = _choice(value, "start source", {0, 1, 2, 3})
        self._call("synhro_trigger", self.number, value)
        self._call("synhro_trigger_q", self.number)

    @property
    def stop_by_code(self):
        """Whether the run stops at the first period matching the stop code under its mask."""
        return _flag(self._call("synhro_stop_q", self.number))

    @stop_by_code.setter
    def stop_by_code(self, value):
        self._call("synhro_stop", self.number, int(bool(value)))
        self._call("synhro_stop_q", self.number)

    def _codes(self, start):
        code, mask = self._call("config_trigger_q" if start else "config_stop_q", self.number)
        return _joined(code), _joined(mask)

    def _send_codes(self, start, code=None, mask=None):
        code = None if code is None else _word64(code, "code")
        mask = None if mask is None else _word64(mask, "mask")
        current_code, current_mask = self._codes(start)
        code = current_code if code is None else code
        mask = current_mask if mask is None else mask
        self._call("config_trigger" if start else "config_stop", self.number, _pair(code),
                   _pair(mask))
        self._codes(start)

    @property
    def start_code(self):
        """The start code as a 64-bit integer (bit k = channel k+1)."""
        return self._codes(True)[0]

    @start_code.setter
    def start_code(self, value):
        self._send_codes(True, code=value)

    @property
    def start_mask(self):
        """The channels the start code compares (1 = compared), 64-bit."""
        return self._codes(True)[1]

    @start_mask.setter
    def start_mask(self, value):
        self._send_codes(True, mask=value)

    @property
    def stop_code(self):
        """The stop code as a 64-bit integer."""
        return self._codes(False)[0]

    @stop_code.setter
    def stop_code(self, value):
        self._send_codes(False, code=value)

    @property
    def stop_mask(self):
        """The channels the stop code compares, 64-bit."""
        return self._codes(False)[1]

    @stop_mask.setter
    def stop_mask(self, value):
        self._send_codes(False, mask=value)

    # --- packets ---
    @property
    def packets(self):
        """The packet table as a list of (periods, cycles); None when the module knows none."""
        count, periods, cycles = self._call("config_mode_q", self.number)
        if count < 0:
            return None
        return list(zip(periods, cycles))

    @packets.setter
    def packets(self, table):
        table = list(table)
        _integer(len(table), "number of packets", 1, _kru.MAX_PACKETS)
        periods, cycles = [], []
        for i, row in enumerate(table, 1):
            p, c = row
            periods.append(_integer(p, f"periods of packet {i}", 1, MAX_PACKET_PERIODS))
            cycles.append(_integer(c, f"cycles of packet {i}", 1, MAX_PACKET_CYCLES))
        if self.number == FORMING and sum(periods) > RAM_PERIODS:
            raise ValueError(f"the forming packets hold {sum(periods)} periods; "
                             f"the RAM holds {RAM_PERIODS}")
        self._call("config_mode", self.number, periods, cycles)
        self._call("config_mode_q", self.number)

    # --- runs ---
    def arm(self):
        """Arms the direction: it waits for its start event."""
        self._call("trigger", self.number)

    def start(self):
        """The program's start event."""
        self._call("trigger_imm", self.number)

    def stop(self):
        """Stops the direction."""
        self._call("stop", self.number)

    def clear_events(self, mask=0x1F):
        """Clears the event bits of mask (bits 0..4; in the event word and for the handler)."""
        self._call("reset_status", self.number, _integer(mask, "mask", 0, 0x1F), 3)

    def status(self):
        """The state, event and fault words decoded (a RunStatus)."""
        state, events, faults = self._call("status_q", self.number)
        return decode_status(self.number, state, events, faults)

    def wait(self, timeout):
        """Waits until the direction stands (state 'stopped'); returns its RunStatus.
        Raises TimeoutError after timeout seconds (on the virtual clock when in use)."""
        return self._module._wait((self,), timeout)[0]

    # --- RAM ---
    def read_data(self, count=RAM_PERIODS, start=0, out=None):
        """count periods from start as a numpy uint64 array, one word per period (bit k =
        channel k+1); out, a uint64 array, is filled instead of a new one. Forming returns
        (data, mask), mask bit 1 = channel driven."""
        if out is not None:
            count = len(out)
        _ram_span(count, start)
        if self.number == REGISTRATION:
            data = np.empty(count, dtype=np.uint64) if out is None else out
            self._call("read_all_data", self.number, start, data)
            return data
        data = np.empty(count, dtype=np.uint64) if out is None else out
        mask = np.empty(count, dtype=np.uint64)
        self._call("read_data_kf", start, data, mask)
        return data, mask

    def write_data(self, words, mask=None, start=0):
        """Writes words (one uint64 a period) from period start; for forming, mask too (bit
        1 = driven; without it the forming mask is left as it is)."""
        data = words_array(words)
        _ram_span(len(data), start)
        if mask is None:
            self._call("write_all_data", self.number, start, data)
            return
        if self.number != FORMING:
            raise ValueError("only forming has a mask")
        mask = words_array(mask, "mask")
        if len(mask) != len(data):
            raise ValueError("mask and words differ in length")
        self._call("write_data_kf", start, data, mask)


class Forming(Direction):
    """Forming: a Direction with the output levels of its four channel groups."""

    @property
    def output_levels(self):
        """The levels (V) of channels 1-16, 17-32, 33-48, 49-64; None where unknown."""
        return tuple(_known(v, -1.0) for v in self._call("config_uout_q"))

    @output_levels.setter
    def output_levels(self, levels):
        levels = list(levels)
        if len(levels) != 4:
            raise ValueError("four levels are needed (channels 1-16, 17-32, 33-48, 49-64)")
        for level in levels:
            if isinstance(level, bool) or not isinstance(level, numbers.Real) \
                    or not any(abs(level - v) < 1e-9 for v in OUTPUT_LEVELS):
                raise ValueError(f"output level must be one of {OUTPUT_LEVELS}, not {level!r}")
        self._call("config_uout", [float(v) for v in levels])
        self._call("config_uout_q")


def decode_status(direction, state, events, faults):
    """A RunStatus of the three words of direction (1 or 2)."""
    flags, messages = set(), []
    for bit, name in enumerate(_STATE_FLAGS):
        if state >> bit & 1:
            flags.add(name)
    for bit in range(3):
        text = _kru.state_bit_text(bit, bool(state >> bit & 1))
        if text:
            messages.append(text.strip())
    for bit, name in enumerate(_EVENT_FLAGS):
        if events >> bit & 1:
            text = _kru.event_bit_text(direction - 1, bit)
            if text:
                flags.add(name)
                messages.append(text.strip())
    for bit, name in _FAULT_FLAGS.items():
        if faults >> bit & 1:
            flags.add(name)
            messages.append(_kru.fault_bit_text(bit).strip())
    return RunStatus(state, events, faults, frozenset(flags), messages)


def wait_until_stopped(directions, timeout):
    """Polls the directions until each stands; their RunStatus in order."""
    clock = _clock.current
    deadline = clock.now() + timeout
    while True:
        statuses = [d.status() for d in directions]
        if all(s.state & 1 for s in statuses):
            return statuses
        if clock.now() >= deadline:
            raise TimeoutError(f"the run did not end within {timeout} s")
        clock.sleep(0.002)
