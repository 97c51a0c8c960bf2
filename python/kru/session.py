"""The search for КРЮ modules and the session with one."""

from collections import namedtuple

from . import _kru
from ._calls import call, check
from .errors import BusError
from .universal import BOTH, FORMING, REGISTRATION, Direction, Forming, wait_until_stopped
from .video import Video

SEARCH_EXPRESSION = "?*VXI[0-9]*::?*INSTR"
PERSONALITIES = {0: "universal", 1: "video"}

ModuleInfo = namedtuple("ModuleInfo", "resource chassis slot personality")
ModuleInfo.__doc__ = """A КРЮ module on the bus: its VISA resource name, the logical address
of its mainframe (chassis), its slot (-1 when VISA cannot tell) and its personality
('universal' or 'video')."""


def _close_quietly(function, handle):
    """Closes on a failure path: the first failure is the one that is raised."""
    try:
        getattr(_kru, function)(handle)
    except Exception:  # pragma: no cover - the close itself cannot raise
        pass


def _personality(resource):
    handle = call("init", resource, 1, 0)
    try:
        kind = call("module_type_q", handle, handle=handle)
    except BaseException:
        _close_quietly("close", handle)
        raise
    call("close", handle, handle=handle)
    return PERSONALITIES.get(kind, str(kind))


def _describe(rm, resource):
    session = call("vi_open", rm, resource)
    try:
        slot = call("vi_get_attribute", session, "slot")
        chassis = call("vi_get_attribute", session, "mainframe")
        model = call("vi_get_attribute", session, "model")
    except BaseException:
        _close_quietly("vi_close", session)
        raise
    call("vi_close", session)
    return slot, chassis, model


def find():
    """The КРЮ modules on the bus, as a list of ModuleInfo (the slot-0 controller and other
    kinds of instrument are left out). A failing VISA or driver call raises DriverError."""
    rm = call("vi_open_default_rm")
    try:
        status, found, count, name = _kru.vi_find_rsrc(rm, SEARCH_EXPRESSION)
        if status == _kru.ERROR_RSRC_NFOUND:  # an empty bus
            return []
        check("vi_find_rsrc", status)
        names = [name]
        for _ in range(count - 1):
            names.append(call("vi_find_next", found))
        modules = []
        for resource in names:
            slot, chassis, model = _describe(rm, resource)
            if slot == 0 or (model & 0x0FFF) != _kru.MODEL_CODE:
                continue
            modules.append(ModuleInfo(resource, chassis, slot, _personality(resource)))
        return modules
    finally:
        _kru.vi_close(rm)


def open(resource=None, reset=False):
    """Opens the module named by resource, or the first one find() lists; reset=True resets
    it on opening. Returns a Module (a context manager that closes it)."""
    if resource is None:
        modules = find()
        if not modules:
            raise LookupError("no КРЮ module on the bus")
        resource = modules[0].resource
    if not isinstance(resource, str) or not resource:
        raise ValueError("resource must be a VISA resource name")
    handle = call("init", resource, 1, 1 if reset else 0)
    try:
        kind = call("module_type_q", handle, handle=handle)
    except BaseException:
        _close_quietly("close", handle)
        raise
    return Module(handle, resource, PERSONALITIES.get(kind, str(kind)))


class Module:
    """A session with one КРЮ module (made by kru.open).

    Universal mode: registration and forming (Direction objects), sync_mode, pre_trigger,
    arm/start/stop/wait of both directions. Video mode: video. Every driver failure raises
    DriverError; the bus error (BusError) also ends the session."""

    def __init__(self, handle, resource, personality):
        self._handle = handle
        self.resource = resource
        self.personality = personality
        self.registration = Direction(self, REGISTRATION)
        self.forming = Forming(self, FORMING)
        self.video = Video(self)

    def __repr__(self):
        state = "open" if self._handle else "closed"
        return f"<kru.Module {self.resource} {self.personality} {state}>"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def handle(self):
        """The driver's instrument handle (0 once closed)."""
        return self._handle

    def close(self):
        """Ends the session (nothing when already closed)."""
        if self._handle:
            handle, self._handle = self._handle, 0
            check("close", _kru.close(handle), handle)

    def _call(self, function, *args):
        if not self._handle:
            raise ValueError(f"the session with {self.resource} is closed")
        try:
            return call(function, self._handle, *args, handle=self._handle)
        except BusError:
            self._drop()
            raise

    def _drop(self):
        """The module no longer answers: the session is over (its close is only tried)."""
        handle, self._handle = self._handle, 0
        _kru.close(handle)

    def reset(self):
        """Stops both directions; the module's settings become unknown (None)."""
        self._call("reset")

    def self_test(self):
        """Runs the self-test: (status, text), status 0 when it passed. Only a failure of
        the call itself (not of the test) raises."""
        if not self._handle:
            raise ValueError(f"the session with {self.resource} is closed")
        status, result, text = _kru.self_test(self._handle)
        if status != _kru.ERROR_SELF_TEST:
            try:
                check("self_test", status, self._handle)
            except BusError:
                self._drop()
                raise
        return status, text

    def revision(self):
        """(driver revision, instrument revision) texts."""
        return self._call("revision_query")

    @property
    def sync_mode(self):
        """Synchronous operation of the two directions (True/False; None when unknown)."""
        value = self._call("set_synhro_mode_q")
        return None if value == -1 else bool(value)

    @sync_mode.setter
    def sync_mode(self, value):
        self._call("set_synhro_mode", int(bool(value)))
        self._call("set_synhro_mode_q")

    @property
    def pre_trigger(self):
        """Registration keeps the periods before its start (True/False; None when unknown)."""
        value = self._call("config_pre_trig_q")
        return None if value == -1 else bool(value)

    @pre_trigger.setter
    def pre_trigger(self, value):
        self._call("config_pre_trig", int(bool(value)))
        self._call("config_pre_trig_q")

    def _directions(self, which):
        if which not in (REGISTRATION, FORMING, BOTH):
            raise ValueError("which must be REGISTRATION (1), FORMING (2) or BOTH (3)")
        return {REGISTRATION: (self.registration,), FORMING: (self.forming,),
                BOTH: (self.registration, self.forming)}[which]

    def arm(self, which=BOTH):
        """Arms registration, forming or both (one driver call)."""
        self._directions(which)
        self._call("trigger", which)

    def start(self, which=BOTH):
        """The program's start event for registration, forming or both."""
        self._directions(which)
        self._call("trigger_imm", which)

    def start_external(self):
        """The external start signal."""
        self._call("trigger_ext")

    def stop(self, which=BOTH):
        """Stops registration, forming or both."""
        self._directions(which)
        self._call("stop", which)

    def status(self):
        """{'registration': RunStatus, 'forming': RunStatus}."""
        return {d.name: d.status() for d in self._directions(BOTH)}

    def wait(self, timeout, which=BOTH):
        """Waits until the directions stand; returns their status as status() does."""
        directions = self._directions(which)
        return {d.name: s for d, s in zip(directions, self._wait(directions, timeout))}

    def _wait(self, directions, timeout):
        if timeout < 0:
            raise ValueError("timeout must be >= 0")
        return wait_until_stopped(directions, timeout)
