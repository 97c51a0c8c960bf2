"""Video mode as the driver offers it: the output sub-mode and the reception frequency,
frame output from frame files, frame reception into files."""

import os

from . import _kru
from .universal import _choice, _integer
from . import _clock

OUTPUT, RECEPTION = 2, 1  # the driver's groups
# Output sub-modes (picture channels) and reception frequencies.
SUB_MODES = {0: "wide-field", 1: "narrow-field", 2: "fragmentary"}
FREQUENCIES = {0: "1 kHz", 1: "1.875 MHz"}
MAX_FRAMES = 1024


class Video:
    """module.video: the frame output and reception of a module in video personality."""

    def __init__(self, module):
        self._module = module

    def _call(self, function, *args):
        return self._module._call(function, *args)

    @property
    def sub_mode(self):
        """The output sub-mode: 0 wide-field, 1 narrow-field, 2 fragmentary (None unknown)."""
        value = self._call("m_set_mode_kf_q")
        return None if value == -1 else value

    @sub_mode.setter
    def sub_mode(self, value):
        self._call("m_set_mode_kf", _choice(value, "sub-mode", set(SUB_MODES)))
        self._call("m_set_mode_kf_q")

    @property
    def frequency(self):
        """The reception frequency: 0 (1 kHz) or 1 (1.875 MHz); None when unknown."""
        value = self._call("m_set_freq_kr_q")
        return None if value == -1 else value

    @frequency.setter
    def frequency(self, value):
        self._call("m_set_freq_kr", _choice(value, "frequency", set(FREQUENCIES)))
        self._call("m_set_freq_kr_q")

    def load_frames(self, paths):
        """Empties the output frame memory and loads the output frame files (native paths)
        as frames 1..n; sets the frame count. Returns n."""
        paths = [os.fspath(p) for p in paths]
        _integer(len(paths), "number of frames", 1, MAX_FRAMES)
        for p in paths:
            if not os.path.isfile(p):
                raise ValueError(f"not a frame file: {p}")
        self._call("m_reset_ddr", OUTPUT)
        for p in paths:
            self._call("m_write_data_kf", _kru.operator_path(os.path.abspath(p)))
        self._call("m_config_mode_kf", len(paths))
        return len(paths)

    def output(self, paths, timeout):
        """Outputs the frame files once: loads them, starts and waits until the output
        stands. Returns the frames output."""
        self.load_frames(paths)
        self._call("m_start", OUTPUT)
        self._wait(OUTPUT, timeout)
        return self._call("m_packs_kf_q")

    def stop_output(self):
        """Stops the frame output."""
        self._call("m_stop", OUTPUT)

    def status(self, group):
        """(status word, event word) of OUTPUT (2) or RECEPTION (1)."""
        _choice(group, "group", {OUTPUT, RECEPTION})
        status, events, _ = self._call("m_status_q", group)
        return status, events

    def receive(self, frames, folder, timeout):
        """Receives frames and writes each as a file into folder (native path); returns the
        file paths written, in order."""
        frames = _integer(frames, "number of frames", 1, MAX_FRAMES)
        folder = os.path.abspath(os.fspath(folder))
        if not os.path.isdir(folder):
            raise ValueError(f"not a folder: {folder}")
        self._call("m_config_mode_kr", frames)
        self._call("m_start", RECEPTION)
        self._wait(RECEPTION, timeout)
        received = self._call("m_packs_kr_q")
        extension = "ik8" if self.frequency == 0 else "ik15"
        target = _kru.operator_path(folder)
        target = target if target.endswith("\\") else target + "\\"
        paths = []
        for frame in range(1, received + 1):
            self._call("m_read_data_kr", frame, target)
            paths.append(os.path.join(folder, f"mbk{frame - 1:04d}.{extension}"))
        return paths

    def stop_reception(self):
        """Stops the frame reception."""
        self._call("m_stop", RECEPTION)

    def _wait(self, group, timeout):
        clock = _clock.current
        deadline = clock.now() + timeout
        while True:
            status, _, _ = self._call("m_status_q", group)
            if not status & 4:  # no longer active
                return
            if clock.now() >= deadline:
                raise TimeoutError(f"the frames did not end within {timeout} s")
            clock.sleep(0.002)
