"""kru: drive the КРЮ module (64 digital channels, VXI) from Python.

    import kru
    kru.find()                              # the КРЮ modules on the bus
    with kru.open() as m:                   # the first one (or kru.open("VXI0::24::INSTR"))
        m.forming.channels = range(1, 65)
        m.forming.packets = [(100, 1)]
        m.forming.period = 1e-6
        m.forming.write_data(words, mask)
        m.arm(); m.start(); m.wait(1.0)
        data = m.registration.read_data(100)

Universal mode: m.registration and m.forming (kru.universal.Direction), m.sync_mode,
m.pre_trigger, m.arm/start/stop/status/wait. Video mode: m.video. Files: kru.files.
Simulator: kru.sim. A failing driver call raises kru.DriverError (kru.BusError when the
module no longer answers); a bad argument raises ValueError before anything is sent.
"""

from . import _kru
from .errors import BusError, DriverError, DriverWarning, FileError, FileFormatError
from .session import Module, ModuleInfo, find, open
from .universal import (BOTH, CONTINUOUS, EXTERNAL, FALLING, FORMING, INTERNAL, PACKET,
                        RANGE_AUTO, RANGE_COARSE, RANGE_FINE, REGISTRATION, RISING, SINGLE,
                        START_CODE, START_CODE_AND_EXTERNAL, START_EXTERNAL, START_PROGRAM,
                        RunStatus)
from . import files, sim, universal, video
from .decode import Annotation, DecodeError, decode, decoders

RAM_PERIODS = _kru.RAM_PERIODS

__all__ = ["BOTH", "BusError", "CONTINUOUS", "DriverError", "DriverWarning", "EXTERNAL",
           "FALLING", "FORMING", "FileError", "FileFormatError", "INTERNAL", "Module",
           "ModuleInfo", "PACKET", "RAM_PERIODS", "RANGE_AUTO", "RANGE_COARSE", "RANGE_FINE",
           "REGISTRATION", "RISING", "RunStatus", "SINGLE", "START_CODE",
           "START_CODE_AND_EXTERNAL", "START_EXTERNAL", "START_PROGRAM", "files", "find",
           "open", "sim", "universal", "video"]
__all__ += ["Annotation", "DecodeError", "decode", "decoders"]
