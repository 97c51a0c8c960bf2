"""kru: drive the КРЮ module (64 digital channels, VXI) from Python.

    import kru
    kru.find()                              # the КРЮ modules on the bus
    with kru.open() as m:                   # the first one (or kru.open("VXI0::24::INSTR"))
        m.forming.channels = range(1, 65)
        m.registration.channels = range(1, 65)
        for d in (m.registration, m.forming):
            d.packets = [(100, 1)]
            d.period = 1e-6
        m.forming.write_data(words)         # every channel driven; mask=... to choose
        m.arm(); m.start(); m.wait(1.0)     # both directions together
        data = m.registration.read_data(100)

Universal mode: m.registration and m.forming (kru.universal.Direction), m.sync_mode,
m.pre_trigger, m.arm/start/stop/status/wait and m.run() of both directions. Video mode:
m.video. Files: kru.files. Simulator: kru.sim. Choices are enums (kru.ExchangeMode,
kru.PeriodRange ...) that also take their values and names. Every error of the package
derives from kru.Error: a failing driver call raises kru.DriverError (kru.BusError when the
module no longer answers), a file kru.FileError or kru.FileFormatError; a bad argument
raises ValueError or TypeError before anything is sent. Leaving a with block stops every
run the session started.
"""

from . import _kru
from ._version import __version__
from .enums import (ClockSource, Direction, Edge, EndState, ExchangeMode, Frequency, Group,
                    PeriodRange, StartSource, SubMode)
from .errors import BusError, DriverError, DriverWarning, Error, FileError, FileFormatError
from .session import Module, ModuleInfo
from .session import find as find, open as open  # kru.find, kru.open; not in __all__
from .universal import (BOTH, CONTINUOUS, END_LAST_STATE, END_Z_STATE, EXTERNAL, FALLING,
                        FORMING, INTERNAL, KEEP_MASK, PACKET, RANGE_AUTO, RANGE_COARSE,
                        RANGE_FINE, REGISTRATION, RISING, SINGLE, START_CODE,
                        START_CODE_AND_EXTERNAL, START_EXTERNAL, START_PROGRAM, RunStatus)
from . import configuration, files, sim, universal, video
from .compare import FailLog, compare
from .decode import Annotation, DecodeError, decode, decoders

RAM_PERIODS: int = _kru.RAM_PERIODS

# What "from kru import *" gives: the names a script uses, not open (which would hide the
# built-in open) or find; those are kru.open and kru.find.
__all__ = ["BOTH", "BusError", "CONTINUOUS", "ClockSource", "Direction", "DriverError",
           "DriverWarning", "END_LAST_STATE", "END_Z_STATE", "EXTERNAL", "Edge", "EndState",
           "Error", "ExchangeMode", "FALLING", "FORMING", "FailLog", "FileError", "FileFormatError",
           "Frequency", "Group", "INTERNAL", "KEEP_MASK", "Module", "ModuleInfo", "PACKET",
           "PeriodRange", "RAM_PERIODS", "RANGE_AUTO", "RANGE_COARSE", "RANGE_FINE",
           "REGISTRATION", "RISING", "RunStatus", "SINGLE", "START_CODE",
           "START_CODE_AND_EXTERNAL", "START_EXTERNAL", "START_PROGRAM", "StartSource",
           "SubMode", "compare", "configuration", "files", "sim", "universal", "video"]
__all__ += ["Annotation", "DecodeError", "decode", "decoders"]
