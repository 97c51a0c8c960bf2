"""Protocol decoding of channel data with libsigrokdecode's decoders (UART, SPI, I2C,
parallel buses and a hundred more), through the program kru_decode.

    import kru
    words = m.registration.read_data(n)          # one 64-bit word a period
    for a in kru.decode(words, 1e-6, "uart", channels={"rx": 5},
                        options={"baudrate": 115200}):
        print(a.start, a.end, a.row, a.texts[0])
    kru.decode(words, 1e-7, "i2c", channels={"scl": 1, "sda": 2}, stack=["eeprom24xx"])
    kru.decoders()                               # what there is, with channels and options

Channels are numbered 1..64 (bit n-1 of a word is channel n). The library embeds its own
Python interpreter, so it runs in a process of its own: a decoder that fails or hangs never
takes this interpreter with it, and a timeout ends that process.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
from typing import Any, Dict, List, Mapping, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from .errors import Error

__all__ = ["Annotation", "DecodeError", "decode", "decoders"]


class DecodeError(Error, RuntimeError):
    """kru_decode could not decode: a decoder failed, or the program was ended or stopped."""


class Annotation(NamedTuple):
    """One annotation: periods start..end, the decoder's row and class, its texts (longest
    first) and the decoder that put it."""
    start: int
    end: int
    row: str
    annotation_class: str
    texts: List[str]
    decoder: str


def _program() -> str:
    """kru_decode: beside the package in the build tree (build/bin), else on the PATH."""
    here = os.path.dirname(os.path.abspath(__file__))
    built = os.path.join(here, "..", "..", "bin", "kru_decode")
    if os.access(built, os.X_OK):
        return os.path.normpath(built)
    found = shutil.which("kru_decode")
    if not found:
        raise DecodeError("kru_decode was not found (it comes with the kru-panel package)")
    return found


def _run(arguments: Sequence[str], data: bytes, timeout: Optional[float]) -> str:
    process = subprocess.Popen([_program(), *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        out, err = process.communicate(data, timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise DecodeError(f"kru_decode did not finish within {timeout} s and was stopped")
    except BaseException:
        process.kill()
        process.communicate()
        raise
    message = err.decode("utf-8", "replace").strip().removeprefix("kru_decode: ")
    if process.returncode == 2:
        raise ValueError(message)
    if process.returncode < 0:
        raise DecodeError(f"kru_decode was ended by signal {-process.returncode}"
                          + (f": {message}" if message else ""))
    if process.returncode != 0:
        raise DecodeError(message or f"kru_decode failed (exit status {process.returncode})")
    return out.decode("utf-8", "replace")


def decoders() -> List[Dict[str, Any]]:
    """The decoders, each a dict: id, name, longname, desc, license, inputs, outputs,
    channels and optional_channels (id, name, desc), options (id, desc, type, default,
    values), annotations (id, desc), annotation_rows (id, desc, classes)."""
    listed: List[Dict[str, Any]] = [json.loads(line) for line in
                                    _run(["--list", "-O", "json"], b"", None).splitlines() if line]
    return listed


def _spec(decoder: str, settings: Mapping[str, object]) -> str:
    parts = [decoder]
    for key, value in settings.items():
        text = str(value)
        if any(c in text for c in ":,=") or any(c in key for c in ":,="):
            raise ValueError(f"{decoder}: {key}={text}: ':', ',' and '=' cannot stand in a value")
        parts.append(f"{key}={text}")
    return ":".join(parts)


StackItem = Union[str, Tuple[str, Mapping[str, object]]]


def decode(words: Any, period: Optional[float], decoder: str,
           channels: Optional[Mapping[str, int]] = None,
           options: Optional[Mapping[str, object]] = None, stack: Sequence[StackItem] = (),
           timeout: Optional[float] = None) -> List[Annotation]:
    """Decodes words (64-bit, one a period: a numpy array or a sequence of ints) with the
    decoder on the given channels (decoder channel id -> channel 1..64) and options; each
    item of stack (an id, or (id, options)) is stacked on the one before. period: the
    generator period in seconds (the decoders' sample rate is its inverse), None or 0 when
    unknown. Raises ValueError for an unknown decoder, channel or option or a bad value
    (kru_decode's message names what is allowed), DecodeError when a decoder fails, the
    program is ended, or timeout seconds pass."""
    data = np.ascontiguousarray(np.asarray(words, dtype=np.uint64).ravel(), dtype="<u8")
    if period is not None and not (period >= 0 and np.isfinite(period)):
        raise ValueError(f"the period is a number of seconds above 0: {period}")
    items = [_spec(decoder, {**(channels or {}), **(options or {})})]
    for item in stack:
        if isinstance(item, str):
            items.append(_spec(item, {}))
        else:
            items.append(_spec(item[0], item[1]))
    arguments = ["-P", ",".join(items), "-O", "json", "-I", "raw", "-"]
    if period:
        arguments += ["--period", repr(float(period))]
    annotations = []
    for line in _run(arguments, data.tobytes(), timeout).splitlines():
        if line:
            a = json.loads(line)
            annotations.append(Annotation(a["start"], a["end"], a["row"], a["class"], a["texts"],
                                          a["decoder"]))
    return annotations
