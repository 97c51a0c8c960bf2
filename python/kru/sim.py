"""The simulated VXI bus and КРЮ modules behind the driver, for testing a bench script
without a crate: the bus description in use, the journal of calls, fault injection and the
virtual clock. The embedded bus (a slot-0 controller and one universal module
VXI0::24::INSTR) is used unless KRU_SIM names a bus description file or load_bus() gives
one."""

from collections import namedtuple

from . import _clock, _kru
from .errors import FileFormatError

_sim = _kru.sim

Call = namedtuple("Call", "function arguments status")
Call.__doc__ = """One journal entry: the driver or VISA function, its arguments as text, and
the status it returned."""


def load_bus(text):
    """Replaces the bus with a description (the bus description format of the simulator's
    README). A malformed one raises FileFormatError with the simulator's message."""
    if not _sim.load_bus(text, "<script>"):
        raise FileFormatError(_sim.last_description_error())


def load_bus_file(path):
    """Replaces the bus with the description in the file at path."""
    if not _sim.load_bus_file(str(path)):
        raise FileFormatError(_sim.last_description_error())


def use_default_bus():
    """Back to the embedded default bus."""
    _sim.use_default_bus()


def instruments():
    """The instruments on the bus, as dicts (resource, slot, mainframe, la, model,
    manufacturer, personality, kru)."""
    return _sim.instruments()


def journal():
    """Every driver and VISA call since the last clear, in order, as Call tuples."""
    return [Call(*entry) for entry in _sim.journal()]


def journal_texts():
    """The journal as "function(arguments)" texts."""
    return [f"{c.function}({c.arguments})" for c in journal()]


def clear_journal():
    """Empties the journal."""
    _sim.clear_journal()


def inject_fault(function, status, on_call=0, resource=""):
    """Makes function ("*" for every call) return status: on every use (on_call 0) or on
    its on_call-th use from now; resource limits it to one instrument. A negative status
    makes the call do nothing."""
    _sim.inject_fault(function, status, on_call, resource)


def clear_faults():
    """Removes every injected fault."""
    _sim.clear_faults()


def use_virtual_clock():
    """Stops the simulator's clock: it moves only by advance_clock() and by the package's
    waits, which then advance it instead of sleeping."""
    _sim.use_virtual_clock()
    _clock.current = _clock.VirtualClock()


def advance_clock(seconds):
    """Moves the virtual clock on (runs and frames progress with it)."""
    _sim.advance_clock(seconds)


def now():
    """The simulator's clock in seconds."""
    return _sim.now()


def reset():
    """Back to the start: sessions closed, journal and faults cleared, the real clock, and
    the bus read again (KRU_SIM or the default)."""
    _sim.reset()
    _clock.current = _clock.RealClock()


def personality(resource):
    """'universal' or 'video': what the module at resource now is."""
    return _sim.personality(resource)
