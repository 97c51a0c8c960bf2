"""Universal mode: the two directions' settings, runs and RAM."""

from __future__ import annotations

import math
import numbers
from collections.abc import Collection, Iterable, Sequence
from typing import TYPE_CHECKING, Any, NamedTuple, Union

import numpy as np
import numpy.typing as npt

from . import _clock, _kru
from ._strict import Strict
from .enums import (ClockSource, Direction as DirectionNumber, Edge, EndState, ExchangeMode,
                    PeriodRange, StartSource, choice, known)

__all__ = ["ALL_CHANNELS_WORD", "BOTH", "CONTINUOUS", "Direction", "END_LAST_STATE",
           "END_Z_STATE", "EXTERNAL", "FALLING", "FORMING", "Forming", "INTERNAL", "KEEP_MASK",
           "KeepMask", "MAX_PACKET_CYCLES", "MAX_PACKET_PERIODS", "OUTPUT_LEVELS", "PACKET",
           "PERIOD_LIMITS", "RAM_PERIODS", "RANGE_AUTO", "RANGE_COARSE", "RANGE_FINE",
           "REGISTRATION", "RISING", "RunStatus", "SINGLE", "START_CODE",
           "START_CODE_AND_EXTERNAL", "START_EXTERNAL", "START_PROGRAM", "channels_word",
           "decode_status", "word_channels", "words_array"]

if TYPE_CHECKING:
    from .session import Module

REGISTRATION, FORMING, BOTH = (DirectionNumber.REGISTRATION, DirectionNumber.FORMING,
                               DirectionNumber.BOTH)
SINGLE, PACKET, CONTINUOUS = ExchangeMode.SINGLE, ExchangeMode.PACKET, ExchangeMode.CONTINUOUS
INTERNAL, EXTERNAL = ClockSource.INTERNAL, ClockSource.EXTERNAL
FALLING, RISING = Edge.FALLING, Edge.RISING
RANGE_FINE, RANGE_COARSE, RANGE_AUTO = PeriodRange.FINE, PeriodRange.COARSE, PeriodRange.AUTO
START_PROGRAM, START_CODE = StartSource.PROGRAM, StartSource.CODE
START_EXTERNAL, START_CODE_AND_EXTERNAL = StartSource.EXTERNAL, StartSource.CODE_AND_EXTERNAL
END_LAST_STATE, END_Z_STATE = EndState.LAST_STATE, EndState.Z_STATE

# The generator's period limits in seconds per range: 5 ns steps from 30 ns in range 0,
# 1.28 us steps from 7.68 us in range 1, both in range 2.
PERIOD_LIMITS = {RANGE_FINE: (30e-9, 327.68e-6), RANGE_COARSE: (7.68e-6, 83.88608e-3),
                 RANGE_AUTO: (30e-9, 83.88608e-3)}
OUTPUT_LEVELS = (0.0, 2.5, 3.3, 5.0)
MAX_PACKET_PERIODS = 4194304
MAX_PACKET_CYCLES = 65536
RAM_PERIODS: int = _kru.RAM_PERIODS
ALL_CHANNELS_WORD = 2**64 - 1

Words = npt.NDArray[np.uint64]
WordsLike = Union[npt.ArrayLike, Iterable[int]]

_STATE_FLAGS = ("stopped", "waiting", "running")
_EVENT_FLAGS = ("cycle_end", "packets_end", "started", "ended", "overflow")
_FAULT_FLAGS = {0: "supply_1v8", 1: "supply_3v3", 8: "registration_ram", 9: "forming_ram"}


class KeepMask:
    """The forming mask the module holds, kept by write_data(words, mask=KEEP_MASK)."""

    def __repr__(self) -> str:
        return "kru.KEEP_MASK"


KEEP_MASK = KeepMask()


class RunStatus(NamedTuple):
    """A direction's status words: state, events and faults as the module reports them,
    flags (the set of the named bits: stopped, waiting, running, cycle_end, packets_end,
    started, ended, overflow, supply_1v8, supply_3v3, registration_ram, forming_ram) and
    messages (the operator message list's texts of the set bits)."""
    state: int
    events: int
    faults: int
    flags: frozenset[str]
    messages: list[str]

    def __repr__(self) -> str:
        return (f"RunStatus(state=0x{self.state:04X}, events=0x{self.events:04X}, "
                f"faults=0x{self.faults:04X}, flags={sorted(self.flags)})")


def _flag_read(value: int) -> bool | None:
    return None if value in (-1, 0xFFFF) else bool(value)


def flag(value: object, what: str) -> bool:
    """A flag setting: True or False only (numpy's bool too); "false", 0 or None are
    refused with TypeError, so that a text never turns into True."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    raise TypeError(f"{what} must be True or False, not {value!r}")


def integer(value: object, what: str, low: int, high: int) -> int:
    """value as an int in low..high: TypeError for a non-integer (bool included),
    ValueError outside the range."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{what} must be an integer, not {value!r}")
    number = int(value)
    if not low <= number <= high:
        raise ValueError(f"{what} {number} is outside {low}..{high}")
    return number


def _word64(value: object, what: str) -> int:
    return integer(value, what, 0, 2**64 - 1)


def _pair(value: int) -> list[int]:
    """A 64-bit value as the driver's two words."""
    return [value & 0xFFFFFFFF, value >> 32]


def _joined(words: Sequence[int]) -> int:
    return int(words[0]) | int(words[1]) << 32


def channels_word(channels: Iterable[int]) -> int:
    """The 64-bit word of a set of channel numbers 1..64 (bit k = channel k+1)."""
    if isinstance(channels, (str, bytes)) or not isinstance(channels, Iterable):
        raise TypeError(f"channels must be channel numbers 1..64, not {channels!r}")
    word = 0
    for n in channels:
        word |= 1 << (integer(n, "channel", 1, 64) - 1)
    return word


def word_channels(word: int) -> set[int]:
    """The set of channel numbers 1..64 whose bits are set in word."""
    return {k + 1 for k in range(64) if word >> k & 1}


def words_array(words: WordsLike, what: str = "words") -> Words:
    """words (a 1-D sequence of 64-bit words) as a C-contiguous native uint64 array;
    negative, fractional or wider values and arrays of more dimensions are refused with
    ValueError, text or other objects with TypeError."""
    if isinstance(words, (str, bytes)):
        raise TypeError(f"{what} must be a sequence of 64-bit words, not {words!r}")
    try:
        array = np.asarray(words)
    except (ValueError, TypeError, OverflowError) as error:
        raise ValueError(f"{what} must be a sequence of 64-bit words: {error}") from None
    if array.ndim != 1:
        raise ValueError(f"{what} must be one-dimensional (one word a period), "
                         f"not of shape {array.shape}")
    if array.dtype != np.uint64:
        if array.size and array.dtype.kind not in "uiO":
            raise ValueError(f"{what} must be integers, not {array.dtype}")
        if array.dtype.kind == "O" and not all(
                isinstance(v, numbers.Integral) and not isinstance(v, bool) for v in array):
            raise ValueError(f"{what} must be integers")
        if array.size and (array.min() < 0 or array.max() > 2**64 - 1):
            raise ValueError(f"{what} must be 64-bit words, 0..2**64-1")
        array = array.astype(np.uint64)
    return np.ascontiguousarray(array.astype(np.uint64, copy=False))


def _seconds(value: object) -> float:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"period must be a number of seconds, not {value!r}")
    if not math.isfinite(value):
        raise ValueError(f"period must be a finite number of seconds, not {value!r}")
    return float(value)


def _check_period(period_range: int, seconds: float) -> None:
    low, high = PERIOD_LIMITS[PeriodRange(period_range)]
    if not low * (1 - 1e-9) <= _seconds(seconds) <= high * (1 + 1e-9):
        raise ValueError(f"period {seconds:g} s is outside range {PeriodRange(period_range).name} "
                         f"({low:g} .. {high:g} s)")


def _ram_span(count: int, start: int) -> None:
    integer(start, "start", 0, RAM_PERIODS)
    integer(count, "count", 0, RAM_PERIODS - start)


def _out_array(out: object, shape: tuple[int, ...], what: str) -> Words:
    """The caller's array to read into: a writable, C-contiguous, native uint64 numpy array
    of the given shape (its last dimension at least as long)."""
    if not isinstance(out, np.ndarray):
        raise TypeError(f"{what} must be a numpy uint64 array, not {type(out).__name__}")
    if out.dtype != np.dtype(np.uint64):
        raise TypeError(f"{what} must be a numpy array of native uint64, not {out.dtype.str}")
    if out.ndim != len(shape) or out.shape[:-1] != shape[:-1]:
        raise ValueError(f"{what} must have shape {shape}, not {out.shape}")
    if out.shape[-1] < shape[-1]:
        raise ValueError(f"{what} holds {out.shape[-1]} periods; {shape[-1]} are to be read")
    if not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError(f"{what} must be C-contiguous and writable")
    return out


class Direction(Strict):
    """One direction of universal mode (module.registration or module.forming).

    Every property is read from the module when asked (None where the module does not know
    it, e.g. after a reset); every assignment is checked, sent and read back. Invalid values
    raise ValueError (or TypeError) before anything is sent; a name the direction does not
    have raises AttributeError."""

    def __init__(self, module: Module, number: DirectionNumber) -> None:
        object.__setattr__(self, "_module", module)
        object.__setattr__(self, "number", number)

    number: DirectionNumber
    """REGISTRATION or FORMING."""
    _module: Module

    def __repr__(self) -> str:
        return f"<kru {self.name} of {self._module.resource}>"

    @property
    def name(self) -> str:
        """'registration' or 'forming'."""
        return self.number.name.lower()

    def _call(self, function: str, *args: Any) -> Any:
        return self._module._call(function, *args)

    # --- channels ---
    @property
    def channels(self) -> Collection[int]:
        """The enabled channels as a set of numbers 1..64; set from any collection of them
        (a set, a list, range(1, 65))."""
        words, _ = self._call("config_channel_q", self.number)
        return word_channels(_joined(words))

    @channels.setter
    def channels(self, channels: Collection[int]) -> None:
        self._send_channels(channels_word(channels), None)

    @property
    def end_state(self) -> EndState | int | None:
        """What the channels do after a run: END_LAST_STATE or END_Z_STATE (EndState)."""
        return known(EndState, self._call("config_channel_q", self.number)[1])

    @end_state.setter
    def end_state(self, value: EndState | int | str) -> None:
        self._send_channels(None, choice(EndState, value, "end state"))

    def _send_channels(self, word: int | None, end_state: int | None) -> None:
        words, current_end = self._call("config_channel_q", self.number)
        if word is None:
            word = _joined(words)
        if end_state is None:
            end_state = 0 if current_end == 0xFFFF else current_end
        self._call("config_channel", self.number, _pair(word), _pair(ALL_CHANNELS_WORD),
                   int(end_state))
        self._call("config_channel_q", self.number)

    # --- exchange mode ---
    def _mode(self) -> tuple[int, int, int]:
        mode: tuple[int, int, int] = self._call("set_mode_q", self.number)
        return mode

    def _send_mode(self, mode: int | None = None, endless: bool | None = None,
                   step: bool | None = None) -> None:
        current = self._mode()
        defaults = (SINGLE, 0, 0)  # what the module runs with while it knows none
        values = [c if c != -1 else d for c, d in zip(current, defaults)]
        for i, value in enumerate((mode, endless, step)):
            if value is not None:
                values[i] = int(value)
        self._call("set_mode", self.number, *values)
        self._mode()

    @property
    def exchange_mode(self) -> ExchangeMode | int | None:
        """SINGLE, PACKET or CONTINUOUS (ExchangeMode)."""
        return known(ExchangeMode, self._mode()[0])

    @exchange_mode.setter
    def exchange_mode(self, value: ExchangeMode | int | str) -> None:
        self._send_mode(mode=choice(ExchangeMode, value, "exchange mode"))

    @property
    def endless(self) -> bool | None:
        """Endless run: the packet table repeats until stopped (True or False)."""
        return _flag_read(self._mode()[1])

    @endless.setter
    def endless(self, value: bool) -> None:
        self._send_mode(endless=flag(value, "endless"))

    @property
    def step(self) -> bool | None:
        """Step run: one period per start event (True or False)."""
        return _flag_read(self._mode()[2])

    @step.setter
    def step(self, value: bool) -> None:
        self._send_mode(step=flag(value, "step"))

    # --- generator ---
    def _generator(self) -> tuple[int, int, int, float]:
        generator: tuple[int, int, int, float] = self._call("synhro_gener_q", self.number)
        return generator

    def set_generator(self, clock_source: ClockSource | int | str | None = None,
                      edge: Edge | int | str | None = None,
                      period_range: PeriodRange | int | str | None = None,
                      period: float | None = None) -> None:
        """Sets the generator in one call; the arguments left out keep the module's values
        (where it knows none: internal clock, rising edge, automatic range, the range's
        shortest period)."""
        # Everything given is checked before the module is asked for the rest.
        source = None if clock_source is None else choice(ClockSource, clock_source,
                                                          "clock source")
        phase = None if edge is None else choice(Edge, edge, "edge")
        prange = None if period_range is None else choice(PeriodRange, period_range,
                                                          "period range")
        if period is not None:
            # Outside every range is refused before the module is asked for its range.
            _check_period(RANGE_AUTO if prange is None else prange, _seconds(period))
        clock, current_phase, current_range, seconds = self._generator()
        clock = (INTERNAL if clock == -1 else clock) if source is None else source
        phase_value = (RISING if current_phase == -1 else current_phase) if phase is None \
            else phase
        range_value = (RANGE_AUTO if current_range == -1 else current_range) if prange is None \
            else prange
        if period is not None:
            seconds = float(period)
        elif seconds == -1.0:  # unknown: the shortest period of the range
            seconds = PERIOD_LIMITS[PeriodRange(range_value)][0]
        _check_period(range_value, seconds)
        self._call("synhro_gener", self.number, int(clock), int(phase_value), int(range_value),
                   float(seconds))
        self._generator()

    @property
    def clock_source(self) -> ClockSource | int | None:
        """INTERNAL or EXTERNAL (ClockSource)."""
        return known(ClockSource, self._generator()[0])

    @clock_source.setter
    def clock_source(self, value: ClockSource | int | str) -> None:
        self.set_generator(clock_source=value)

    @property
    def edge(self) -> Edge | int | None:
        """FALLING or RISING (Edge)."""
        return known(Edge, self._generator()[1])

    @edge.setter
    def edge(self, value: Edge | int | str) -> None:
        self.set_generator(edge=value)

    @property
    def period_range(self) -> PeriodRange | int | None:
        """RANGE_FINE, RANGE_COARSE or RANGE_AUTO (PeriodRange); limits in PERIOD_LIMITS."""
        return known(PeriodRange, self._generator()[2])

    @period_range.setter
    def period_range(self, value: PeriodRange | int | str) -> None:
        self.set_generator(period_range=value)

    @property
    def period(self) -> float | None:
        """The generator period in seconds, as the module rounded it."""
        value = self._generator()[3]
        return None if value == -1.0 else value

    @period.setter
    def period(self, value: float) -> None:
        self.set_generator(period=value)

    # --- start and stop ---
    @property
    def start_source(self) -> StartSource | int | None:
        """START_PROGRAM, START_CODE, START_EXTERNAL or START_CODE_AND_EXTERNAL
        (StartSource)."""
        return known(StartSource, self._call("synhro_trigger_q", self.number))

    @start_source.setter
    def start_source(self, value: StartSource | int | str) -> None:
        source = choice(StartSource, value, "start source")
        self._call("synhro_trigger", self.number, int(source))
        self._call("synhro_trigger_q", self.number)

    @property
    def stop_by_code(self) -> bool | None:
        """Whether the run stops at the first period matching the stop code under its mask."""
        return _flag_read(self._call("synhro_stop_q", self.number))

    @stop_by_code.setter
    def stop_by_code(self, value: bool) -> None:
        self._call("synhro_stop", self.number, int(flag(value, "stop_by_code")))
        self._call("synhro_stop_q", self.number)

    def _codes(self, start: bool) -> tuple[int, int]:
        code, mask = self._call("config_trigger_q" if start else "config_stop_q", self.number)
        return _joined(code), _joined(mask)

    def _send_codes(self, start: bool, code: object = None, mask: object = None) -> None:
        new_code = None if code is None else _word64(code, "code")
        new_mask = None if mask is None else _word64(mask, "mask")
        current_code, current_mask = self._codes(start)
        self._call("config_trigger" if start else "config_stop", self.number,
                   _pair(current_code if new_code is None else new_code),
                   _pair(current_mask if new_mask is None else new_mask))
        self._codes(start)

    @property
    def start_code(self) -> int:
        """The start code as a 64-bit integer (bit k = channel k+1)."""
        return self._codes(True)[0]

    @start_code.setter
    def start_code(self, value: int) -> None:
        self._send_codes(True, code=value)

    @property
    def start_mask(self) -> int:
        """The channels the start code compares (1 = compared), 64-bit."""
        return self._codes(True)[1]

    @start_mask.setter
    def start_mask(self, value: int) -> None:
        self._send_codes(True, mask=value)

    @property
    def stop_code(self) -> int:
        """The stop code as a 64-bit integer."""
        return self._codes(False)[0]

    @stop_code.setter
    def stop_code(self, value: int) -> None:
        self._send_codes(False, code=value)

    @property
    def stop_mask(self) -> int:
        """The channels the stop code compares, 64-bit."""
        return self._codes(False)[1]

    @stop_mask.setter
    def stop_mask(self, value: int) -> None:
        self._send_codes(False, mask=value)

    # --- packets ---
    @property
    def packets(self) -> list[tuple[int, int]] | None:
        """The packet table as a list of (periods, cycles); None when the module knows none.
        Set from a sequence of (periods, cycles) pairs (a dict is refused: a table may hold
        the same number of periods twice)."""
        count, periods, cycles = self._call("config_mode_q", self.number)
        if count < 0:
            return None
        return list(zip(periods, cycles))

    @packets.setter
    def packets(self, table: Sequence[tuple[int, int]]) -> None:
        if isinstance(table, (dict, str, bytes)) or not isinstance(table, Iterable):
            raise TypeError(f"packets must be a sequence of (periods, cycles) pairs, "
                            f"not {type(table).__name__}")
        rows: list[object] = list(table)
        integer(len(rows), "number of packets", 1, _kru.MAX_PACKETS)
        periods: list[int] = []
        cycles: list[int] = []
        for i, row in enumerate(rows, 1):
            if isinstance(row, (str, bytes)) or not isinstance(row, Sequence) or len(row) != 2:
                raise TypeError(f"packet {i} must be a (periods, cycles) pair, not {row!r}")
            p, c = row[0], row[1]
            periods.append(integer(p, f"periods of packet {i}", 1, MAX_PACKET_PERIODS))
            cycles.append(integer(c, f"cycles of packet {i}", 1, MAX_PACKET_CYCLES))
        if self.number == FORMING and sum(periods) > RAM_PERIODS:
            raise ValueError(f"the forming packets hold {sum(periods)} periods; "
                             f"the RAM holds {RAM_PERIODS}")
        self._call("config_mode", self.number, periods, cycles)
        self._call("config_mode_q", self.number)

    # --- runs ---
    def arm(self) -> None:
        """Arms this direction alone: it waits for its start event.

        To capture what forming drives, arm and start both directions together:
        module.arm(); module.start() (one driver call each for both), or set
        module.sync_mode = True so that one start starts both. Arming and starting each
        direction on its own lets registration run (at its own period) before forming
        begins, and it captures nothing of it."""
        self._module._arm(self.number)

    def start(self) -> None:
        """The program's start event for this direction alone (see arm() for starting both
        directions together: module.arm(); module.start())."""
        self._module._start(self.number)

    def stop(self) -> None:
        """Stops the direction."""
        self._module._stop(self.number)

    def clear_events(self, mask: int = 0x1F) -> None:
        """Clears the event bits of mask (bits 0..4; in the event word and for the handler)."""
        self._call("reset_status", self.number, integer(mask, "mask", 0, 0x1F), 3)

    def status(self) -> RunStatus:
        """The state, event and fault words decoded (a RunStatus)."""
        state, events, faults = self._call("status_q", self.number)
        return decode_status(self.number, state, events, faults)

    def wait(self, timeout: float | None = None) -> RunStatus:
        """Waits until the direction stands (state 'stopped'); returns its RunStatus.
        Raises TimeoutError after timeout seconds (on the virtual clock when in use;
        None waits without limit), and RuntimeError when this session has not armed or
        started the direction."""
        status: RunStatus = self._module._wait((self,), timeout)[0]
        return status

    # --- RAM ---
    def read_data(self, count: int | None = None, start: int = 0,
                  out: Words | None = None) -> Words:
        """count periods from period start as a numpy uint64 array, bit k = channel k+1.

        Registration: shape (count,), one word a period. Forming: shape (2, count), row 0
        the words and row 1 the mask (bit 1 = channel driven), so that
        data, mask = forming.read_data(n) unpacks it. out, a writable C-contiguous native
        uint64 array of that shape (its last dimension at least count long), is filled
        and returned instead of a new one; count defaults to its length, else to the
        whole RAM. A wrong type, dtype (big-endian included), shape or a too short out
        raises before anything is sent."""
        rows = () if self.number == REGISTRATION else (2,)
        if out is not None and count is None:
            count = out.shape[-1] if isinstance(out, np.ndarray) and out.ndim else 0
        count = RAM_PERIODS - start if count is None and isinstance(start, int) else count
        _ram_span(integer(count, "count", 0, RAM_PERIODS), start)
        assert count is not None
        shape = rows + (count,)
        data = np.empty(shape, dtype=np.uint64) if out is None else _out_array(out, shape, "out")
        if self.number == REGISTRATION:
            self._call("read_all_data", self.number, start, data[:count])
        else:
            self._call("read_data_kf", start, data[0, :count], data[1, :count])
        return data[..., :count]

    def write_data(self, words: WordsLike, mask: WordsLike | KeepMask | None = None,
                   start: int = 0) -> None:
        """Writes words (a 1-D sequence, one 64-bit word a period) from period start.

        Forming: mask (bit 1 = channel driven), one word a period; without one every
        channel is driven, as in "без маски" and the data text files; mask=kru.KEEP_MASK
        keeps the mask the module holds. Registration has no mask."""
        data = words_array(words)
        _ram_span(len(data), start)
        if self.number != FORMING:
            if mask is not None:
                raise ValueError("only forming has a mask")
            self._call("write_all_data", self.number, start, data)
            return
        if mask is KEEP_MASK:
            self._call("write_all_data", self.number, start, data)
            return
        if mask is None:
            driven = np.full(len(data), ALL_CHANNELS_WORD, dtype=np.uint64)
        else:
            driven = words_array(mask, "mask")  # type: ignore[arg-type]
        if len(driven) != len(data):
            raise ValueError("mask and words differ in length")
        self._call("write_data_kf", start, data, driven)


class Forming(Direction):
    """Forming: a Direction with the output levels of its four channel groups."""

    @property
    def output_levels(self) -> tuple[float | None, ...]:
        """The levels (V) of channels 1-16, 17-32, 33-48, 49-64; None where unknown. Each
        is one of OUTPUT_LEVELS."""
        return tuple(None if v == -1.0 else v for v in self._call("config_uout_q"))

    @output_levels.setter
    def output_levels(self, levels: Sequence[float]) -> None:
        if isinstance(levels, (str, bytes)) or not isinstance(levels, Iterable):
            raise TypeError(f"output_levels must be four levels, not {levels!r}")
        values = list(levels)
        if len(values) != 4:
            raise ValueError("four levels are needed (channels 1-16, 17-32, 33-48, 49-64)")
        for level in values:
            if isinstance(level, bool) or not isinstance(level, numbers.Real) \
                    or not any(abs(level - v) < 1e-9 for v in OUTPUT_LEVELS):
                raise ValueError(f"output level must be one of {OUTPUT_LEVELS}, not {level!r}")
        self._call("config_uout", [float(v) for v in values])
        self._call("config_uout_q")


def decode_status(direction: int, state: int, events: int, faults: int) -> RunStatus:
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


def timeout_seconds(timeout: object) -> float:
    """A wait's timeout: a number of seconds >= 0, or None for no limit (math.inf)."""
    if timeout is None:
        return math.inf
    if isinstance(timeout, bool) or not isinstance(timeout, numbers.Real):
        raise TypeError(f"timeout must be a number of seconds or None, not {timeout!r}")
    if math.isnan(timeout) or timeout < 0:
        raise ValueError(f"timeout must be >= 0 seconds (None for no limit), not {timeout!r}")
    return float(timeout)


def wait_until_stopped(directions: Sequence[Direction], timeout: float) -> list[RunStatus]:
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
