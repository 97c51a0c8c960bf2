"""The search for КРЮ modules and the session with one."""

from __future__ import annotations

import contextlib
from collections.abc import Iterator, Mapping, Sequence
from typing import Any, NamedTuple

from . import _kru
from ._calls import call, check
from .errors import BusError
from ._strict import Strict
from .enums import Direction as DirectionNumber, choice
from .universal import (BOTH, FORMING, REGISTRATION, Direction, Forming, RunStatus, flag,
                        timeout_seconds, wait_until_stopped)
from .video import Video

SEARCH_EXPRESSION = "?*VXI[0-9]*::?*INSTR"
PERSONALITIES = {0: "universal", 1: "video"}



class ModuleInfo(NamedTuple):
    """A КРЮ module on the bus: its VISA resource name, the logical address of its mainframe
    (chassis), its slot (-1 when VISA cannot tell) and its personality ('universal' or
    'video')."""
    resource: str
    chassis: int
    slot: int
    personality: str


def _close_quietly(function: str, handle: int) -> None:
    """Closes on a failure path: the first failure is the one that is raised."""
    try:
        getattr(_kru, function)(handle)
    except Exception:  # pragma: no cover - the close itself cannot raise
        pass


def _personality(resource: str) -> str:
    handle = call("init", resource, 1, 0)
    try:
        kind = call("module_type_q", handle, handle=handle)
    except BaseException:
        _close_quietly("close", handle)
        raise
    call("close", handle, handle=handle)
    return PERSONALITIES.get(kind, str(kind))


def _describe(rm: int, resource: str) -> tuple[int, int, int]:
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


def find() -> list[ModuleInfo]:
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


def resource_name(resource: object) -> str:
    """A VISA resource name as the driver takes it: a non-empty text without NUL."""
    if not isinstance(resource, str):
        raise TypeError(f"resource must be a VISA resource name, not {resource!r}")
    if not resource or "\0" in resource:
        raise ValueError(f"resource must be a VISA resource name without NUL, not {resource!r}")
    return resource


def open(resource: str | None = None, reset: bool = False) -> Module:
    """Opens the module named by resource, or the first one find() lists; reset=True resets
    it on opening. Returns a Module, a context manager whose end stops every run the
    session started and closes it. LookupError when the bus holds no КРЮ module."""
    if resource is None:
        modules = find()
        if not modules:
            raise LookupError("no КРЮ module on the bus")
        resource = modules[0].resource
    resource = resource_name(resource)
    handle = call("init", resource, 1, 1 if flag(reset, "reset") else 0)
    try:
        kind = call("module_type_q", handle, handle=handle)
    except BaseException:
        _close_quietly("close", handle)
        raise
    return Module(handle, resource, PERSONALITIES.get(kind, str(kind)))


class Module(Strict):
    """A session with one КРЮ module (made by kru.open).

    Universal mode: registration and forming (Direction objects), sync_mode, pre_trigger,
    arm/start/stop/wait of both directions, run() for both. Video mode: video. Every driver
    failure raises DriverError; the bus error (BusError) also ends the session. close(), and
    so the end of a with block, stops every run the session started before it closes. A
    name the session does not have raises AttributeError."""

    registration: Direction
    """Registration (a Direction)."""
    forming: Forming
    """Forming (a Direction with output_levels)."""
    video: Video
    """Video mode: frame output and reception."""
    resource: str
    """The VISA resource name."""
    personality: str
    """'universal' or 'video' (as the module reported it on opening)."""

    # The session's own state: the handle (0 once closed); the directions armed or started
    # whose end the session has not seen (close stops them); the directions armed or started
    # since the last stop or reset (wait needs one of them).
    _handle: int
    _active: set[int]
    _armed: set[int]

    def __init__(self, handle: int, resource: str, personality: str) -> None:
        state = {"_handle": handle, "resource": resource, "personality": personality,
                 "registration": Direction(self, REGISTRATION),
                 "forming": Forming(self, FORMING), "video": Video(self),
                 "_active": set(), "_armed": set()}
        for name, value in state.items():
            object.__setattr__(self, name, value)

    def __repr__(self) -> str:
        state = "open" if self._handle else "closed"
        return f"<kru.Module {self.resource} {self.personality} {state}>"

    def __enter__(self) -> Module:
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    @property
    def handle(self) -> int:
        """The driver's instrument handle (0 once closed)."""
        return self._handle

    def close(self) -> None:
        """Stops every run the session armed or started and has not seen end, then ends the
        session (nothing when already closed). The session is closed also when the stop
        fails; the stop's DriverError is then raised."""
        if not self._handle:
            return
        try:
            if self._active:
                self._call("stop", BOTH)
        finally:
            if self._handle:
                handle = self._handle
                object.__setattr__(self, "_handle", 0)
                self._active.clear()
                self._armed.clear()
                check("close", _kru.close(handle), handle)

    def _call(self, function: str, *args: Any) -> Any:
        if not self._handle:
            raise ValueError(f"the session with {self.resource} is closed")
        try:
            return call(function, self._handle, *args, handle=self._handle)
        except BusError:
            self._drop()
            raise

    def _drop(self) -> None:
        """The module no longer answers: the session is over (its close is only tried)."""
        handle = self._handle
        object.__setattr__(self, "_handle", 0)
        self._active.clear()
        self._armed.clear()
        _kru.close(handle)

    def reset(self) -> None:
        """Stops both directions; the module's settings become unknown (None)."""
        self._call("reset")
        self._active.clear()
        self._armed.clear()

    def self_test(self) -> tuple[int, str]:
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

    def revision(self) -> tuple[str, str]:
        """(driver revision, instrument revision) texts."""
        revision: tuple[str, str] = self._call("revision_query")
        return revision

    @property
    def sync_mode(self) -> bool | None:
        """Synchronous operation of the two directions: one start starts both (True or
        False; None when unknown)."""
        value = self._call("set_synhro_mode_q")
        return None if value == -1 else bool(value)

    @sync_mode.setter
    def sync_mode(self, value: bool) -> None:
        self._call("set_synhro_mode", int(flag(value, "sync_mode")))
        self._call("set_synhro_mode_q")

    @property
    def pre_trigger(self) -> bool | None:
        """Registration keeps the periods before its start (True/False; None when unknown)."""
        value = self._call("config_pre_trig_q")
        return None if value == -1 else bool(value)

    @pre_trigger.setter
    def pre_trigger(self, value: bool) -> None:
        self._call("config_pre_trig", int(flag(value, "pre_trigger")))
        self._call("config_pre_trig_q")

    def _directions(self, which: object) -> tuple[Direction, ...]:
        number = choice(DirectionNumber, which, "which")
        return {REGISTRATION: (self.registration,), FORMING: (self.forming,),
                BOTH: (self.registration, self.forming)}[number]

    @staticmethod
    def _numbers(directions: Sequence[Direction]) -> set[int]:
        return {int(d.number) for d in directions}

    def _arm(self, which: object) -> None:
        directions = self._directions(which)
        self._call("trigger", choice(DirectionNumber, which, "which"))
        self._active.update(self._numbers(directions))
        self._armed.update(self._numbers(directions))

    def _start(self, which: object) -> None:
        directions = self._directions(which)
        self._call("trigger_imm", choice(DirectionNumber, which, "which"))
        self._active.update(self._numbers(directions))
        self._armed.update(self._numbers(directions))

    def _stop(self, which: object) -> None:
        directions = self._directions(which)
        self._call("stop", choice(DirectionNumber, which, "which"))
        self._active.difference_update(self._numbers(directions))
        self._armed.difference_update(self._numbers(directions))

    def arm(self, which: DirectionNumber | int | str = BOTH) -> None:
        """Arms registration, forming or both (one driver call): each waits for its start
        event. Arm and start both together (m.arm(); m.start()) so that registration
        captures what forming drives."""
        self._arm(which)

    def start(self, which: DirectionNumber | int | str = BOTH) -> None:
        """The program's start event for registration, forming or both (one driver call)."""
        self._start(which)

    def start_external(self) -> None:
        """The external start signal."""
        self._call("trigger_ext")

    def stop(self, which: DirectionNumber | int | str = BOTH) -> None:
        """Stops registration, forming or both."""
        self._stop(which)

    @contextlib.contextmanager
    def run(self, which: DirectionNumber | int | str = BOTH) -> Iterator[Module]:
        """A run as a context manager: arms and starts registration, forming or both on
        entry and stops them on exit, on an exception or not.

            with m.run():
                m.wait(1.0)
        """
        self._arm(which)
        self._start(which)
        try:
            yield self
        finally:
            if self._handle:
                self._stop(which)

    def status(self) -> dict[str, RunStatus]:
        """{'registration': RunStatus, 'forming': RunStatus}."""
        return {d.name: d.status() for d in self._directions(BOTH)}

    def wait(self, timeout: float | None = None,
             which: DirectionNumber | int | str = BOTH) -> dict[str, RunStatus]:
        """Waits until the directions stand; returns their status as status() does.

        timeout in seconds (on the virtual clock when kru.sim uses it), None to wait without
        limit; raises TimeoutError when the run has not ended by then. Raises RuntimeError
        when the session has armed or started none of the directions (since its last stop
        or reset): there is nothing to wait for."""
        directions = self._directions(which)
        return {d.name: s for d, s in zip(directions, self._wait(directions, timeout))}

    def _wait(self, directions: Sequence[Direction], timeout: float | None) -> list[RunStatus]:
        seconds = timeout_seconds(timeout)
        if not self._handle:
            raise ValueError(f"the session with {self.resource} is closed")
        if not self._numbers(directions) & self._armed:
            names = " and ".join(d.name for d in directions)
            raise RuntimeError(f"nothing to wait for: {names} not armed or started by this "
                               "session (m.arm(); m.start() first)")
        statuses = wait_until_stopped(directions, seconds)
        self._active.difference_update(self._numbers(directions))
        return statuses

    def apply_configuration(self, config: Mapping[str, Mapping[str, Any]]) -> None:
        """Sends a configuration (a dict as kru.files.read_configuration gives it) to the
        module as the panel's load of a configuration file does: the same checks first
        (FileFormatError naming the field, nothing sent), then the same calls in the same
        order; the first failing call raises DriverError."""
        from .configuration import apply_configuration
        apply_configuration(self, config)
