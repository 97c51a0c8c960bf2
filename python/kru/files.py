"""The files the panel writes: data text files, VCD files, configuration files, and the
conversion of source frame files. Paths are native (text, bytes or path objects; a NUL in
one is refused with ValueError). Every writer replaces a file only once the new one is
complete; a refused file raises FileFormatError and one that cannot be opened, read or
written FileError, with the program's own messages, the path and the failure's name."""

from __future__ import annotations

import math
import numbers
import os
from collections.abc import Iterable, Mapping, Sequence
from typing import Any, NamedTuple, Optional, Union

import numpy as np

from . import _kru
from ._paths import PathArgument, native_path, path_bytes
from .configuration import (new_configuration, read_configuration,  # noqa: F401
                            write_configuration)
from .enums import Direction, choice
from .errors import FileError, FileFormatError
from .universal import FORMING, REGISTRATION, Words, WordsLike, integer, words_array

__all__ = ["ALL_CHANNELS", "DataText", "FrameConversion", "TABLES_FOLDER", "VCD_PERIOD_LIMITS",
           "Vcd", "convert_frame", "new_configuration", "read_configuration", "read_data_text",
           "read_vcd", "write_configuration", "write_data_text", "write_vcd"]

ALL_CHANNELS = tuple(range(1, 65))


def _tables_folder() -> str:
    """The package's own timing tables where it carries them (the build folder); installed
    beside the program, the program's files folder, which holds the same tables."""
    own = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")
    if os.path.isdir(own):
        return own
    try:
        from ._program_files import PROGRAM_FILES  # type: ignore[import]
    except ImportError:
        return own
    folder: str = PROGRAM_FILES
    return folder


TABLES_FOLDER = _tables_folder()
# The sampling periods the VCD reader takes, in seconds.
VCD_PERIOD_LIMITS = (1e-15, 1e4)

Names = Union[Sequence[str], Mapping[int, str], None]


class DataText(NamedTuple):
    """A data text file read: data (uint64 a period, bit k = channel k+1), mask (forming
    only, bit 1 = driven; None for registration) and names ({channel: name})."""
    data: Words
    mask: Optional[Words]
    names: dict[int, str]

    def __repr__(self) -> str:
        return f"DataText({len(self.data)} periods, channels {sorted(self.names)})"


class Vcd(NamedTuple):
    """A VCD file read: data and mask (uint64 a period), wires ({wire name: channel}),
    lost_changes (value changes no sample saw) and message (the program's notice of them,
    '' when none)."""
    data: Words
    mask: Words
    wires: dict[str, int]
    lost_changes: int
    message: str

    def __repr__(self) -> str:
        return (f"Vcd({len(self.data)} periods, wires {self.wires}, "
                f"lost_changes={self.lost_changes})")


class FrameConversion(NamedTuple):
    """A converted frame: the output file's path, its words, and the program's notice when
    the source was shorter than the table ('' otherwise)."""
    output: str
    words: int
    notice: str


def raise_failure(failure: Sequence[Any], path: str) -> None:
    """Raises the failure tuple of a binding call (kind, message, status, errno)."""
    kind, message, status, error = failure
    if kind == "os":
        raise FileError(message, path, status, error or None,
                        os.strerror(error) if error else None)
    raise FileFormatError(message, path, status)


def _outcome(result: Any, path: str) -> Any:
    """The result of a binding call that returns a failure tuple ("os"|"value", message,
    status, errno) or its data."""
    if isinstance(result, tuple) and len(result) == 4 and result[0] in ("os", "value"):
        raise_failure(result, path)
    return result


def _channels(channels: Iterable[int] | None) -> list[int]:
    if isinstance(channels, (str, bytes)):
        raise TypeError(f"channels must be channel numbers 1..64, not {channels!r}")
    chosen = ALL_CHANNELS if channels is None else list(channels)
    numbers_ = [integer(n, "channel", 1, 64) for n in chosen]
    if len(set(numbers_)) != len(numbers_):
        raise ValueError("a channel is named twice")
    return sorted(numbers_)


def _name(name: object) -> str:
    if not isinstance(name, str):
        raise TypeError(f"a channel name must be a text, not {name!r}")
    bad = [c for c in (",", "\n", "\r", "\0") if c in name]
    if bad:
        raise ValueError(f"a channel name cannot hold {bad[0]!r}: {name!r}")
    if len(name.encode("utf-8")) > 63:
        raise ValueError(f"channel name longer than 63 bytes: {name}")
    return name


def _names(channels: list[int], names: Names, default: bool = True) -> list[str]:
    """One name per channel; without names the panel's own ("Line N"), or "" where a
    reader only matches wires by name."""
    if names is None:
        return [f"Line {n}" if default else "" for n in channels]
    if isinstance(names, Mapping):
        return [_name(names[n]) if n in names else (f"Line {n}" if default else "")
                for n in channels]
    if isinstance(names, (str, bytes)):
        raise TypeError(f"names must be a list or {{channel: name}}, not {names!r}")
    listed = [_name(n) for n in names]
    if len(listed) != len(channels):
        raise ValueError("one name per channel is needed")
    return listed


def _direction(direction: object) -> Direction:
    value = choice(Direction, direction, "direction")
    if value == Direction.BOTH:
        raise ValueError("direction must be REGISTRATION or FORMING")
    return value


def _period(period: object) -> float:
    if period is None:
        return 0.0
    if isinstance(period, bool) or not isinstance(period, numbers.Real):
        raise TypeError(f"period must be a number of seconds, not {period!r}")
    low, high = VCD_PERIOD_LIMITS
    seconds = float(period)
    if not math.isfinite(seconds) or not low <= seconds <= high:
        raise ValueError(f"period must be {low:g} .. {high:g} seconds, not {period!r}")
    return seconds


def _mask(direction: Direction, mask: WordsLike | None) -> Words | None:
    if mask is None:
        return None
    if direction != FORMING:
        raise ValueError("only forming has a mask")
    return words_array(mask, "mask")


def read_data_text(path: PathArgument, direction: Direction | int | str,
                   channels: Iterable[int] | None = None) -> DataText:
    """Reads a data text file of direction (REGISTRATION or FORMING) whose columns are the
    given channels (numbers 1..64, ascending; all 64 by default). Returns a DataText."""
    chosen = _channels(channels)
    where = native_path(path)
    result = _outcome(_kru.read_data_text(path_bytes(where), _direction(direction),
                                          [n - 1 for n in chosen]), where)
    names, data, mask = result
    channels = chosen
    return DataText(data, mask, dict(zip(channels, names)))


def write_data_text(path: PathArgument, direction: Direction | int | str, data: WordsLike,
                    channels: Iterable[int] | None = None, names: Names = None,
                    mask: WordsLike | None = None) -> None:
    """Writes data (one uint64 a period) as a data text file of direction with the given
    channels (1..64; all by default) named by names (a list or {channel: name}; the panel's
    "Line N" for those without). A name holds no ",", line end or NUL and at most 63
    bytes. Forming writes "Z" where mask has a 0 (every channel driven without a mask)."""
    side = _direction(direction)
    chosen = _channels(channels)
    words = words_array(data, "data")
    driven = _mask(side, mask)
    where = native_path(path)
    _outcome(_kru.write_data_text(path_bytes(where), side, [n - 1 for n in chosen],
                                  _names(chosen, names), words, driven), where)


def write_vcd(path: PathArgument, direction: Direction | int | str, data: WordsLike,
              channels: Iterable[int] | None = None, names: Names = None,
              mask: WordsLike | None = None, period: float | None = None) -> None:
    """Writes data as a VCD file: one wire per channel, named by names (the panel's
    "Line N" for those without); forming writes "z" where mask has a 0 (every channel
    driven without a mask). period (seconds, VCD_PERIOD_LIMITS) sets the time base; without
    it every period is one time unit."""
    side = _direction(direction)
    chosen = _channels(channels)
    words = words_array(data, "data")
    driven = _mask(side, mask)
    seconds = _period(period)
    where = native_path(path)
    _outcome(_kru.write_vcd(path_bytes(where), side, [n - 1 for n in chosen],
                            _names(chosen, names), words, driven, seconds), where)


def read_vcd(path: PathArgument, period: float | None = None,
             channels: Iterable[int] | None = None, names: Names = None) -> Vcd:
    """Reads a VCD file as forming data, sampled every period seconds (one sample per time
    unit without it). Wires go to the channels whose names they carry (names: a list or
    {channel: name}), the rest in file order to the channels left. Returns a Vcd."""
    chosen = _channels(channels)
    seconds = _period(period)
    where = native_path(path)
    result = _outcome(_kru.read_vcd(path_bytes(where), [n - 1 for n in chosen],
                                    _names(chosen, names, default=False), seconds), where)
    wires = {w: c + 1 for w, c in zip(result["wires"], result["wire_channels"])}
    return Vcd(result["data"], result["mask"], wires, result["lost_changes"], result["message"])


# --- frame files -----------------------------------------------------------------------------

def convert_frame(source: PathArgument, table: PathArgument | None = None,
                  tables_folder: PathArgument | None = None) -> FrameConversion:
    """Converts a source frame file ("rs<XXXX>.q10", "ru…", "rf…") into its output frame
    file beside it ("U" + its name) through the timing table of its picture channel: table,
    a timing table file, or kru_m_<kind>.tbl from tables_folder (the package's own tables by
    default). Returns a FrameConversion. A source of another name or a malformed timing
    table raises FileFormatError; a file that cannot be opened, read or written FileError."""
    where = native_path(source, "source")
    folder = os.path.join(native_path(tables_folder, "tables_folder") if tables_folder
                          else TABLES_FOLDER, "")
    table_path = native_path(table, "table") if table is not None else ""
    result, title, message, output, words, error = _kru.convert_frame_file(
        path_bytes(where), os.fsencode(folder), os.fsencode(table_path))
    if result == 1:
        raise FileFormatError(message, where, "NAMING")
    if result != 0:
        status = _kru.FRAME_FILE_FAILURES.get(message)
        if status is None:  # the timing table's contents
            raise FileFormatError(message, table_path or folder, "BAD_TABLE")
        raise FileError(message, where, status, error or None,
                        os.strerror(error) if error else None)
    return FrameConversion(os.fsdecode(output), words, message)
