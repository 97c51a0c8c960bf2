"""Configuration files (".kru", the panel's whole universal-mode state) as dicts, and their
load into a module as the panel's "Загрузить конфигурацию" does it.

A configuration is {'registration': {...}, 'forming': {...}, 'settings': {...}, 'codes':
{...}}; each part holds every field of the file's byte map under the names of the session's
properties (exchange_mode, clock_source, period_range, start_source, endless, step,
end_state, sync_mode, pre_trigger, output_levels, ...; the rest in snake_case: packet_count,
channel_on, slot_channel, form_mask, sync_code ...). The byte map's own names (exchangeMode,
infiniteRun, formMask ...) name the same fields."""

from __future__ import annotations

import re
from collections.abc import Iterator, Mapping
from typing import TYPE_CHECKING, Any

import numpy as np

from . import _kru
from ._paths import PathArgument, native_path, path_bytes
from .enums import ClockSource, Edge, EndState, ExchangeMode, PeriodRange, StartSource, known
from .errors import FileFormatError
from .universal import BOTH, FORMING, RAM_PERIODS, REGISTRATION, _pair

__all__ = ["PARTS", "Part", "apply_configuration", "check_configuration", "new_configuration",
           "read_configuration", "snake_name", "write_configuration"]

if TYPE_CHECKING:
    from .session import Module

PARTS = ("registration", "forming", "settings", "codes")
_SECTIONS = {"direction": ("registration", "forming"), "settings": ("settings",),
             "codes": ("codes",)}
# The byte map's names that the session's properties call otherwise.
_PROPERTY_NAMES = {"infiniteRun": "endless", "stepRun": "step", "phaseEdge": "edge",
                   "triggerSource": "start_source", "channelEndState": "end_state",
                   "outputLevel": "output_levels", "channelName": "channel_names",
                   "input50Ohm": "input_50_ohm"}
# The fields read back as members of the enums of their settings.
_ENUMS = {"exchangeMode": ExchangeMode, "clockSource": ClockSource, "phaseEdge": Edge,
          "periodRange": PeriodRange, "triggerSource": StartSource,
          "channelEndState": EndState}


def snake_name(field: str) -> str:
    """The name of a byte-map field in a configuration dict ("exchangeMode" ->
    "exchange_mode", "infiniteRun" -> "endless")."""
    return _PROPERTY_NAMES.get(field) or re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", field).lower()


class Part(dict):  # type: ignore[type-arg]
    """One part of a configuration: a dict of its fields by their snake_case names, which
    takes the byte map's names as well."""

    _aliases: dict[str, str] = {}

    def _key(self, name: object) -> object:
        return self._aliases.get(name, name) if isinstance(name, str) else name

    def __getitem__(self, name: object) -> Any:
        return super().__getitem__(self._key(name))

    def __setitem__(self, name: object, value: Any) -> None:
        super().__setitem__(self._key(name), value)

    def __delitem__(self, name: object) -> None:
        super().__delitem__(self._key(name))

    def __contains__(self, name: object) -> bool:
        return super().__contains__(self._key(name))

    def get(self, name: object, default: Any = None) -> Any:
        return super().get(self._key(name), default)

    def pop(self, name: object, *default: Any) -> Any:
        return super().pop(self._key(name), *default)


def _fields() -> Iterator[tuple[str, str, int, np.dtype[Any], tuple[int, ...]]]:
    for section, name, offset, dtype, shape in _kru.configuration_fields:
        yield section, name, offset, np.dtype(dtype), tuple(shape)


Part._aliases = {name: snake_name(name) for _, name, _, _, _ in _fields()}


def _field_value(block: Any, name: str, offset: int, dtype: np.dtype[Any],
                 shape: tuple[int, ...]) -> Any:
    count = int(np.prod(shape)) if shape else 1
    value = np.frombuffer(block, dtype=dtype, count=count, offset=offset)
    if dtype.kind == "S":
        return [v.decode("utf-8", "surrogateescape") for v in value]
    if not shape:
        item = value[0].item()
        return known(_ENUMS[name], item) if name in _ENUMS else item
    return value.reshape(shape).copy()


def read_configuration(path: PathArgument) -> dict[str, Part]:
    """Reads a configuration file into a dict of every field of its byte map (see the
    module's help for the names). Scalars are ints, enum members or floats, channel_names
    a list of 64 texts, the rest numpy arrays (period words as uint64). A file the panel
    refuses raises FileFormatError (its size, or a value out of its range), one that cannot
    be read FileError."""
    from .files import _outcome
    where = native_path(path)
    result = _outcome(_kru.read_configuration(path_bytes(where)), where)
    _, directions, settings, codes = result
    blocks = {"registration": directions[0], "forming": directions[1], "settings": settings,
              "codes": codes}
    config = {key: Part() for key in blocks}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            config[key][name] = _field_value(blocks[key], name, offset, dtype, shape)
    return config


def _put_field(block: Any, key: str, name: str, offset: int, dtype: np.dtype[Any],
               shape: tuple[int, ...], value: Any) -> None:
    count = int(np.prod(shape)) if shape else 1
    label = f"{key}.{snake_name(name)}"
    if dtype.kind == "S":
        texts = list(value)
        if len(texts) != count:
            raise ValueError(f"{label} needs {count} names")
        encoded = [t.encode("utf-8", "surrogateescape") for t in texts]
        for t in encoded:
            if len(t) > 63:
                raise ValueError(f"{label}: a name longer than 63 bytes")
        array = np.array(encoded, dtype=dtype)
    else:
        array = np.asarray(value)
        if array.shape != shape:
            raise ValueError(f"{label} must have shape {shape}, not {array.shape}")
        # An array of the field's own type holds nothing out of its range: the RAMs' words
        # (tens of megabytes) are not scanned again.
        if dtype.kind in "iu" and array.size and array.dtype != dtype:
            info = np.iinfo(dtype)
            if array.dtype.kind not in "iub" or array.min() < info.min or array.max() > info.max:
                raise ValueError(f"{label} must hold {dtype.name} values")
        array = np.ascontiguousarray(array, dtype=dtype)
    # The field's bytes copied once, straight from the array.
    block[offset:offset + array.nbytes] = array.reshape(-1).view(np.uint8)


def _value(config: Mapping[str, Mapping[str, Any]], key: str, name: str) -> Any:
    part = config.get(key)
    if not isinstance(part, Mapping):
        raise ValueError(f"the configuration has no part {key!r}")
    for candidate in (snake_name(name), name):
        if candidate in part:
            return part[candidate]
    raise ValueError(f"the configuration has no field {key}.{name} ({snake_name(name)})")


def _blocks(config: Mapping[str, Mapping[str, Any]]) -> dict[str, Any]:
    """The configuration's blocks as the file stores them; a malformed dict raises
    ValueError."""
    sizes = {"registration": _kru.DIRECTION_RECORD_SIZE, "forming": _kru.DIRECTION_RECORD_SIZE,
             "settings": _kru.SETTINGS_BLOCK_SIZE, "codes": _kru.CODES_BLOCK_SIZE}
    blocks = {key: np.zeros(size, dtype=np.uint8) for key, size in sizes.items()}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            _put_field(blocks[key], key, name, offset, dtype, shape, _value(config, key, name))
    return blocks


def _refusal(field: str, allowed: str, value: str) -> FileFormatError:
    key, _, name = field.partition(".")
    return FileFormatError(f"{field} ({key}.{snake_name(name)}) must be {allowed}, not {value}: "
                           "the panel refuses the file", "", "BadValues")


def write_configuration(path: PathArgument, config: Mapping[str, Mapping[str, Any]]) -> None:
    """Writes a configuration file from a dict as read_configuration gives it (every field
    is needed, under either of its names). A value the panel's load refuses raises
    FileFormatError naming the field and its allowed values, and nothing is written; a
    malformed dict raises ValueError; an old file is replaced only by a complete new one."""
    from .files import _outcome
    where = native_path(path)
    blocks = _blocks(config)
    result = _kru.write_configuration(path_bytes(where),
                                      [blocks["registration"], blocks["forming"]],
                                      blocks["settings"], blocks["codes"])
    if isinstance(result, tuple) and result[0] == "refused":
        raise _refusal(*result[1:])
    _outcome(result, where)


def check_configuration(config: Mapping[str, Mapping[str, Any]]) -> None:
    """The checks of the panel's load over a configuration dict: FileFormatError naming the
    first refused field, ValueError for a malformed dict."""
    blocks = _blocks(config)
    result = _kru.check_configuration([blocks["registration"], blocks["forming"]],
                                      blocks["settings"], blocks["codes"])
    if result is not None:
        raise _refusal(*result)


def new_configuration() -> dict[str, Part]:
    """A configuration the program loads: one packet of one period and one cycle in each
    direction, single exchange, internal clock at 1 us, rising edge, automatic range,
    program start, channels shown 1..64, everything else zero."""
    config = {key: Part() for key in PARTS}
    for section, name, offset, dtype, shape in _fields():
        for key in _SECTIONS[section]:
            if dtype.kind == "S":
                value: Any = [""] * shape[0]
            elif not shape:
                value = 0.0 if dtype.kind == "f" else 0
            else:
                value = np.zeros(shape, dtype=dtype)
            config[key][name] = value
    for key in ("registration", "forming"):
        d = config[key]
        d["exchange_mode"] = ExchangeMode.SINGLE
        d["edge"] = Edge.RISING
        d["period_range"] = PeriodRange.AUTO
        d["period"] = 1e-6
        d["packet_count"] = 1
        d["packet_periods"][0] = 1
        d["packet_cycles"][0] = 1
        d["slot_channel"][:] = np.arange(64)
        d["slot_word"][:] = np.arange(64) // 32
        d["slot_bit"][:] = np.uint32(1) << (np.arange(64, dtype=np.uint32) % 32)
    return config


def _bits_word(bits: Any) -> int:
    """The 64-bit word of 64 values 0/1 (channel k+1 at bit k)."""
    word = 0
    for k, bit in enumerate(np.asarray(bits).reshape(-1)[:64]):
        word |= (1 if bit else 0) << k
    return word


def _transfer_periods(config: Mapping[str, Mapping[str, Any]], key: str) -> int:
    """The periods a load sends of a direction's data: its packets' periods (registration:
    times their cycles), at most the RAM."""
    count = int(_value(config, key, "packetCount"))
    periods = np.asarray(_value(config, key, "packetPeriods")[:count], dtype=np.uint64)
    cycles = np.asarray(_value(config, key, "packetCycles")[:count], dtype=np.uint64)
    total = int((periods * cycles).sum()) if key == "registration" else int(periods.sum())
    return min(total, RAM_PERIODS)


def apply_configuration(module: Module, config: Mapping[str, Mapping[str, Any]]) -> None:
    """module.apply_configuration(config): the panel's load of a configuration file, but
    for the event handler, which a script does not have (it polls status())."""
    check_configuration(config)

    def field(key: str, name: str) -> Any:
        return _value(config, key, name)

    synchronous = int(field("settings", "syncMode")) == 1
    numbers = {"registration": REGISTRATION, "forming": FORMING}
    # The codes first, each slot as it was loaded (start codes to both directions in
    # synchronous mode), code and mask each followed by the readback of its kind.
    sync_code, sync_mask = np.asarray(field("codes", "syncCode")), \
        np.asarray(field("codes", "syncMask"))
    for slot in range(4):
        number, start = (REGISTRATION, FORMING)[slot // 2], slot % 2 == 0
        code, mask = _pair(_bits_word(sync_code[slot])), _pair(_bits_word(sync_mask[slot]))
        for _ in ("code", "mask"):
            if start:
                module._call("config_trigger", BOTH if synchronous else number, code, mask)
            else:
                module._call("config_stop", number, code, mask)
            for d in (REGISTRATION, FORMING):
                module._call("config_trigger_q" if start else "config_stop_q", d)
    module._call("set_synhro_mode", int(field("settings", "syncMode")))
    end_state = int(field("settings", "channelEndState"))
    for key, number in numbers.items():
        channels = _bits_word(field(key, "channelOn"))
        module._call("config_channel", number, _pair(channels), _pair(2**64 - 1), end_state)
        module._call("set_mode", number, int(field(key, "exchangeMode")),
                     int(field(key, "infiniteRun")), int(field(key, "stepRun")))
        count = int(field(key, "packetCount"))
        module._call("config_mode", number,
                     [int(p) for p in field(key, "packetPeriods")[:count]],
                     [int(c) for c in field(key, "packetCycles")[:count]])
        module._call("synhro_gener", number, int(field(key, "clockSource")),
                     int(field(key, "phaseEdge")), int(field(key, "periodRange")),
                     float(field(key, "period")))
        module._call("synhro_trigger", number, int(field(key, "triggerSource")))
        module._call("synhro_stop", number, int(field(key, "stopByCode")))
    inputs = np.asarray(field("settings", "input50Ohm"))
    module._call("config_inp_ext", 1, int(inputs[0]))
    module._call("config_inp_ext", 2, int(inputs[1]))
    module._call("config_pre_trig", int(field("settings", "preTrigger")))
    module._call("config_uout", [float(v) for v in field("settings", "outputLevel")])
    registration = _transfer_periods(config, "registration")
    forming = _transfer_periods(config, "forming")
    module._call("write_all_data", REGISTRATION, 0, np.ascontiguousarray(
        np.asarray(field("registration", "data"))[:registration], dtype=np.uint64))
    module._call("write_data_kf", 0, np.ascontiguousarray(
        np.asarray(field("forming", "data"))[:forming], dtype=np.uint64),
        np.ascontiguousarray(np.asarray(field("settings", "formMask"))[:forming],
                             dtype=np.uint64))
