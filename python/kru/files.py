"""The files the panel writes: data text files, VCD files, configuration files, and the
conversion of source frame files. Paths are native. Every writer replaces a file only once
the new one is complete; a refused file raises FileFormatError and one that cannot be
opened, read or written FileError, with the program's own messages."""

from collections import namedtuple
import os

import numpy as np

from . import _kru
from .errors import FileError, FileFormatError
from .universal import FORMING, REGISTRATION, _choice, _integer, words_array

ALL_CHANNELS = tuple(range(1, 65))


def _tables_folder():
    """The package's own timing tables where it carries them (the build folder); installed
    beside the program, the program's files folder, which holds the same tables."""
    own = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")
    if os.path.isdir(own):
        return own
    try:
        from ._program_files import PROGRAM_FILES
    except ImportError:
        return own
    return PROGRAM_FILES


TABLES_FOLDER = _tables_folder()

DataText = namedtuple("DataText", "data mask names")
DataText.__doc__ = """A data text file read: data (uint64 a period, bit k = channel k+1),
mask (forming only, bit 1 = driven; None for registration) and names ({channel: name})."""
Vcd = namedtuple("Vcd", "data mask wires lost_changes message")
Vcd.__doc__ = """A VCD file read: data and mask (uint64 a period), wires ({wire name:
channel}), lost_changes (value changes no sample saw) and message (the program's notice of
them, '' when none)."""
FrameConversion = namedtuple("FrameConversion", "output words notice")
FrameConversion.__doc__ = """A converted frame: the output file's path, its words, and the
program's notice when the source was shorter than the table ('' otherwise)."""


def _raise(failure):
    if failure is None:
        return
    kind, message = failure
    raise (FileError if kind == "os" else FileFormatError)(message)


def _outcome(result):
    """The result of a binding call that returns a failure tuple ("os"|"value", message) or
    its data."""
    if isinstance(result, tuple) and len(result) == 2 and result[0] in ("os", "value"):
        _raise(result)
    return result


def _channels(channels):
    channels = ALL_CHANNELS if channels is None else list(channels)
    numbers = [_integer(n, "channel", 1, 64) for n in channels]
    if len(set(numbers)) != len(numbers):
        raise ValueError("a channel is named twice")
    return sorted(numbers)


def _names(channels, names):
    if names is None:
        return [""] * len(channels)
    if isinstance(names, dict):
        return [str(names.get(n, "")) for n in channels]
    names = [str(n) for n in names]
    if len(names) != len(channels):
        raise ValueError("one name per channel is needed")
    for name in names:
        if len(name.encode("utf-8")) > 63:
            raise ValueError(f"channel name longer than 63 bytes: {name}")
    return names


def _direction(direction):
    return _choice(direction, "direction", {REGISTRATION, FORMING})


def _period(period):
    if period is None:
        return 0.0
    if not isinstance(period, (int, float)) or not period > 0:
        raise ValueError("period must be a positive number of seconds")
    return float(period)


def read_data_text(path, direction, channels=None):
    """Reads a data text file of direction (REGISTRATION or FORMING) whose columns are the
    given channels (numbers 1..64, ascending; all 64 by default). Returns a DataText."""
    channels = _channels(channels)
    result = _outcome(_kru.read_data_text(os.fspath(path), _direction(direction),
                                          [n - 1 for n in channels]))
    names, data, mask = result
    return DataText(data, mask, dict(zip(channels, names)))


def write_data_text(path, direction, data, channels=None, names=None, mask=None):
    """Writes data (one uint64 a period) as a data text file of direction with the given
    channels (1..64; all by default) named by names (a list or {channel: name}). Forming
    writes "Z" where mask has a 0 (every channel driven without a mask)."""
    direction = _direction(direction)
    channels = _channels(channels)
    data = words_array(data, "data")
    if mask is not None:
        if direction != FORMING:
            raise ValueError("only forming has a mask")
        mask = words_array(mask, "mask")
    _outcome(_kru.write_data_text(os.fspath(path), direction, [n - 1 for n in channels],
                                  _names(channels, names), data, mask))


def write_vcd(path, direction, data, channels=None, names=None, mask=None, period=None):
    """Writes data as a VCD file: one wire per channel, named by names; forming writes "z"
    where mask has a 0. period (seconds) sets the time base; without it every period is
    one time unit."""
    direction = _direction(direction)
    channels = _channels(channels)
    data = words_array(data, "data")
    if mask is not None:
        if direction != FORMING:
            raise ValueError("only forming has a mask")
        mask = words_array(mask, "mask")
    _outcome(_kru.write_vcd(os.fspath(path), direction, [n - 1 for n in channels],
                            _names(channels, names), data, mask, _period(period)))


def read_vcd(path, period=None, channels=None, names=None):
    """Reads a VCD file as forming data, sampled every period seconds (one sample per time
    unit without it). Wires go to the channels whose names they carry (names: a list or
    {channel: name}), the rest in file order to the channels left. Returns a Vcd."""
    channels = _channels(channels)
    result = _outcome(_kru.read_vcd(os.fspath(path), [n - 1 for n in channels],
                                    _names(channels, names), _period(period)))
    wires = {w: c + 1 for w, c in zip(result["wires"], result["wire_channels"])}
    return Vcd(result["data"], result["mask"], wires, result["lost_changes"], result["message"])


# --- configuration files -----------------------------------------------------------------

_SECTIONS = {"direction": ("registration", "forming"), "settings": ("settings",),
             "codes": ("codes",)}


def _fields():
    for section, name, offset, dtype, shape in _kru.configuration_fields:
        yield section, name, offset, np.dtype(dtype), tuple(shape)


def _field_value(block, offset, dtype, shape):
    count = int(np.prod(shape)) if shape else 1
    value = np.frombuffer(block, dtype=dtype, count=count, offset=offset)
    if dtype.kind == "S":
        return [v.decode("utf-8", "surrogateescape") for v in value]
    if not shape:
        return value[0].item()
    return value.reshape(shape).copy()


def read_configuration(path):
    """Reads a configuration file into a dict of every field of its byte map:
    {'registration': {...}, 'forming': {...}, 'settings': {..., 'formMask'},
    'codes': {'syncCode', 'syncMask'}}, in the records' own field names. Scalars are ints or
    floats, channelName a list of 64 texts, the rest numpy arrays (period words as uint64)."""
    result = _outcome(_kru.read_configuration(os.fspath(path)))
    _, directions, settings, codes = result
    blocks = {"registration": directions[0], "forming": directions[1], "settings": settings,
              "codes": codes}
    config = {key: {} for key in blocks}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            config[key][name] = _field_value(blocks[key], offset, dtype, shape)
    return config


def _put_field(block, key, name, offset, dtype, shape, value):
    count = int(np.prod(shape)) if shape else 1
    if dtype.kind == "S":
        texts = list(value)
        if len(texts) != count:
            raise ValueError(f"{key}.{name} needs {count} names")
        encoded = [t.encode("utf-8", "surrogateescape") for t in texts]
        for t in encoded:
            if len(t) > 63:
                raise ValueError(f"{key}.{name}: a name longer than 63 bytes")
        array = np.array(encoded, dtype=dtype)
    else:
        array = np.asarray(value)
        if array.shape != shape:
            raise ValueError(f"{key}.{name} must have shape {shape}, not {array.shape}")
        if dtype.kind in "iu" and array.size:
            info = np.iinfo(dtype)
            if array.dtype.kind not in "iub" or array.min() < info.min or array.max() > info.max:
                raise ValueError(f"{key}.{name} must hold {dtype.name} values")
        array = array.astype(dtype)
    block[offset:offset + array.nbytes] = np.frombuffer(array.tobytes(), dtype=np.uint8)


def write_configuration(path, config):
    """Writes a configuration file from a dict as read_configuration gives it (every field
    is needed). A value the program would refuse on loading raises FileFormatError and
    nothing is written; an old file is replaced only by a complete new one."""
    sizes = {"registration": _kru.DIRECTION_RECORD_SIZE, "forming": _kru.DIRECTION_RECORD_SIZE,
             "settings": _kru.SETTINGS_BLOCK_SIZE, "codes": _kru.CODES_BLOCK_SIZE}
    blocks = {key: np.zeros(size, dtype=np.uint8) for key, size in sizes.items()}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            try:
                value = config[key][name]
            except KeyError:
                raise ValueError(f"the configuration has no field {key}.{name}") from None
            _put_field(blocks[key], key, name, offset, dtype, shape, value)
    _outcome(_kru.write_configuration(os.fspath(path), [blocks["registration"], blocks["forming"]],
                                      blocks["settings"], blocks["codes"]))


def new_configuration():
    """A configuration the program loads: one packet of one period and one cycle in each
    direction, channels shown 1..64, everything else zero."""
    config = {key: {} for key in ("registration", "forming", "settings", "codes")}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            if dtype.kind == "S":
                value = [""] * shape[0]
            elif not shape:
                value = 0.0 if dtype.kind == "f" else 0
            else:
                value = np.zeros(shape, dtype=dtype)
            config[key][name] = value
    for key in ("registration", "forming"):
        d = config[key]
        d["packetCount"] = 1
        d["packetPeriods"][0] = 1
        d["packetCycles"][0] = 1
        d["slotChannel"][:] = np.arange(64)
        d["slotWord"][:] = np.arange(64) // 32
        d["slotBit"][:] = np.uint32(1) << (np.arange(64, dtype=np.uint32) % 32)
    return config


# --- frame files -----------------------------------------------------------------------------

def convert_frame(source, table=None, tables_folder=None):
    """Converts a source frame file ("rs<XXXX>.q10", "ru…", "rf…") into its output frame
    file beside it ("U" + its name) through the timing table of its picture channel: table,
    a timing table file, or kru_m_<kind>.tbl from tables_folder (the package's own tables by
    default). Returns a FrameConversion."""
    folder = os.path.join(os.fspath(tables_folder or TABLES_FOLDER), "")
    result, title, message, output, words = _kru.convert_frame_file(
        os.fspath(source), folder, os.fspath(table) if table else "")
    if result == 1:
        raise FileFormatError(message)
    if result != 0:
        raise FileError(message)
    return FrameConversion(output, words, message)
