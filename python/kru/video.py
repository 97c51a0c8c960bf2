"""Video mode as the driver offers it: the output sub-mode and the reception frequency,
frame output from output frame files, frame reception into files."""

from __future__ import annotations

import os
import re
from collections.abc import Iterable
from typing import TYPE_CHECKING, Any, Union

from . import _clock, _kru
from ._paths import native_path
from ._strict import Strict
from .enums import Frequency, Group, SubMode, choice, known
from .universal import integer, timeout_seconds

__all__ = ["FRAME_SECONDS", "FREQUENCIES", "MAX_FRAMES", "OUTPUT", "RECEPTION", "SUB_MODES",
           "Video"]

if TYPE_CHECKING:
    from .session import Module

OUTPUT, RECEPTION = Group.OUTPUT, Group.RECEPTION
SUB_MODES = {SubMode.WIDE_FIELD: "wide-field", SubMode.NARROW_FIELD: "narrow-field",
             SubMode.FRAGMENTARY: "fragmentary"}
FREQUENCIES = {Frequency.KHZ_1: "1 kHz", Frequency.MHZ_1_875: "1.875 MHz"}
MAX_FRAMES = 1024
# How long the simulated module takes to receive one frame at each frequency, in seconds.
FRAME_SECONDS = {Frequency.KHZ_1: 250.0, Frequency.MHZ_1_875: 28 / 15}
# The output frame files of each sub-mode: "U" + the source name ("Urs0001.q10").
_OUTPUT_FAMILIES = {SubMode.WIDE_FIELD: "Urs", SubMode.NARROW_FIELD: "Uru",
                    SubMode.FRAGMENTARY: "Urf"}
_OUTPUT_NAME = re.compile(r"U(rs|ru|rf).{4}\.q10", re.DOTALL)

PathLike = Union[str, "os.PathLike[str]"]


class Video(Strict):
    """module.video: the frame output and reception of a module in video personality. A
    name it does not have raises AttributeError."""

    _module: Module

    def __init__(self, module: Module) -> None:
        object.__setattr__(self, "_module", module)

    def __repr__(self) -> str:
        return f"<kru video of {self._module.resource}>"

    def _call(self, function: str, *args: Any) -> Any:
        return self._module._call(function, *args)

    @property
    def sub_mode(self) -> SubMode | int | None:
        """The output sub-mode: WIDE_FIELD, NARROW_FIELD or FRAGMENTARY (SubMode); None when
        unknown."""
        return known(SubMode, self._call("m_set_mode_kf_q"))

    @sub_mode.setter
    def sub_mode(self, value: SubMode | int | str) -> None:
        self._call("m_set_mode_kf", choice(SubMode, value, "sub-mode"))
        self._call("m_set_mode_kf_q")

    @property
    def frequency(self) -> Frequency | int | None:
        """The reception frequency: KHZ_1 (1 kHz) or MHZ_1_875 (1.875 MHz) (Frequency);
        None when unknown."""
        return known(Frequency, self._call("m_set_freq_kr_q"))

    @frequency.setter
    def frequency(self, value: Frequency | int | str) -> None:
        self._call("m_set_freq_kr", choice(Frequency, value, "frequency"))
        self._call("m_set_freq_kr_q")

    def _frame_files(self, paths: Iterable[PathLike]) -> list[str]:
        """The output frame files, checked before anything is sent: a list of paths (not one
        path), each an existing output frame file "U" + a source name."""
        if isinstance(paths, (str, bytes, os.PathLike)) or not isinstance(paths, Iterable):
            raise ValueError(f"paths must be a list of output frame files, not {paths!r}")
        files = [native_path(p, "frame file") for p in paths]
        integer(len(files), "number of frames", 1, MAX_FRAMES)
        for p in files:
            if not os.path.isfile(p):
                raise ValueError(f"not a frame file: {p}")
            if not _OUTPUT_NAME.fullmatch(os.path.basename(p)):
                raise ValueError(f"not an output frame file (\"U\" + a source name, made by "
                                 f"kru.files.convert_frame): {p}")
        return files

    def _sub_mode_of(self, files: list[str]) -> SubMode:
        mode = self.sub_mode
        if not isinstance(mode, SubMode):
            raise ValueError("the output sub-mode is not set (video.sub_mode = ...)")
        family = _OUTPUT_FAMILIES[mode]
        for p in files:
            if not os.path.basename(p).startswith(family):
                raise ValueError(f"{p} is not a frame of the {SUB_MODES[mode]} sub-mode "
                                 f"({family}<XXXX>.q10)")
        return mode

    def load_frames(self, paths: Iterable[PathLike]) -> int:
        """Empties the output frame memory and loads the output frame files (a list of
        paths, "U" + a source name, of the sub-mode set) as frames 1..n; sets the frame
        count. Returns n. Paths, names and the sub-mode are checked first (ValueError)."""
        files = self._frame_files(paths)
        self._sub_mode_of(files)
        self._load(files)
        return len(files)

    def _load(self, files: list[str]) -> None:
        self._call("m_reset_ddr", OUTPUT)
        for p in files:
            self._call("m_write_data_kf", _kru.operator_path(os.fsencode(os.path.abspath(p))))
        self._call("m_config_mode_kf", len(files))

    def output(self, paths: Iterable[PathLike], timeout: float | None = None) -> int:
        """Outputs the output frame files once: loads them, starts and waits until the
        output stands. Returns the frames output. The sub-mode must be set and each file be
        of its family; timeout in seconds (None: no limit), TimeoutError after it. On the
        simulated module frame i takes (size / 2) words at 5,000,000 words a second in the
        wide-field sub-mode and 3,750,000 in the others."""
        files = self._frame_files(paths)
        seconds = timeout_seconds(timeout)
        self._sub_mode_of(files)
        self._load(files)
        self._call("m_start", OUTPUT)
        self._wait(OUTPUT, seconds)
        frames: int = self._call("m_packs_kf_q")
        return frames

    def stop_output(self) -> None:
        """Stops the frame output."""
        self._call("m_stop", OUTPUT)

    def status(self, group: Group | int | str) -> tuple[int, int]:
        """(status word, event word) of OUTPUT or RECEPTION (Group)."""
        side = choice(Group, group, "group")
        status, events, _ = self._call("m_status_q", side)
        return status, events

    def receive(self, frames: int, folder: PathLike, timeout: float | None = None) -> list[str]:
        """Receives frames and writes each as a file into folder ("mbk%04d.ik8" at 1 kHz,
        "mbk%04d.ik15" at 1.875 MHz); returns the file paths written, in order. The
        frequency must be set (ValueError otherwise, before the reception starts); timeout
        in seconds (None: no limit). On the simulated module a frame takes 250 s at 1 kHz
        and 28/15 s (about 1.87 s) at 1.875 MHz (FRAME_SECONDS), so on the real clock a
        reception of n frames needs a timeout above n times that."""
        count = integer(frames, "number of frames", 1, MAX_FRAMES)
        target_folder = os.path.abspath(native_path(folder, "folder"))
        if not os.path.isdir(target_folder):
            raise ValueError(f"not a folder: {target_folder}")
        seconds = timeout_seconds(timeout)
        frequency = self.frequency
        if not isinstance(frequency, Frequency):
            raise ValueError("the reception frequency is not set (video.frequency = ...)")
        self._call("m_config_mode_kr", count)
        self._call("m_start", RECEPTION)
        self._wait(RECEPTION, seconds)
        received: int = self._call("m_packs_kr_q")
        extension = "ik8" if frequency == Frequency.KHZ_1 else "ik15"
        target = _kru.operator_path(os.fsencode(target_folder))
        target = target if target.endswith(b"\\") else target + b"\\"
        paths = []
        for frame in range(1, received + 1):
            self._call("m_read_data_kr", frame, target)
            paths.append(os.path.join(target_folder, f"mbk{frame - 1:04d}.{extension}"))
        return paths

    def stop_reception(self) -> None:
        """Stops the frame reception."""
        self._call("m_stop", RECEPTION)

    def _wait(self, group: Group, timeout: float) -> None:
        clock = _clock.current
        deadline = clock.now() + timeout
        while True:
            status, _, _ = self._call("m_status_q", group)
            if not status & 4:  # no longer active
                return
            if clock.now() >= deadline:
                raise TimeoutError(f"the frames did not end within {timeout} s")
            clock.sleep(0.002)
