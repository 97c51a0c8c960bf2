"""Paths as the package takes them: text, bytes or path objects; a NUL inside is refused
(the system would cut the name there and open another file), and a name that is not UTF-8
reaches the compiled core as its bytes."""

from __future__ import annotations

import os
from typing import Union

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def native_path(path: object, what: str = "path") -> str:
    """path as a native str (os.fsdecode); TypeError for what is not a path, ValueError for
    an empty one or one holding NUL."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError(f"{what} must be a path, not {path!r}")
    text = os.fsdecode(os.fspath(path))
    if not text or "\0" in text:
        raise ValueError(f"{what} must be a path without NUL, not {text!r}")
    return text


def path_bytes(path: object, what: str = "path") -> bytes:
    """path checked as native_path does, as the bytes the system takes."""
    return os.fsencode(native_path(path, what))
