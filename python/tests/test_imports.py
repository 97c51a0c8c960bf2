"""The package stands on the driver and the data cores alone: no Qt is loaded with it."""

import subprocess
import sys


def test_importing_kru_loads_no_qt():
    script = (
        "import sys, kru, kru.files, kru.sim\n"
        "qt = [m for m in sys.modules if m.lower().startswith(('pyqt', 'pyside', 'qt'))]\n"
        "maps = open('/proc/self/maps').read()\n"
        "libs = sorted({l.split()[-1] for l in maps.splitlines() if 'libQt' in l})\n"
        "print(qt, libs)\n"
        "sys.exit(1 if qt or libs else 0)\n")
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def test_every_public_name_has_help():
    import inspect
    import kru
    missing = []
    for module in (kru, kru.files, kru.sim, kru.universal, kru.video):
        for name in getattr(module, "__all__", None) or dir(module):
            if name.startswith("_"):
                continue
            value = getattr(module, name)
            if inspect.ismodule(value) or not (inspect.isclass(value) or callable(value)):
                continue
            if not inspect.getdoc(value):
                missing.append(f"{module.__name__}.{name}")
            if inspect.isclass(value):
                for member, attr in vars(value).items():
                    if not member.startswith("_") and not inspect.getdoc(attr):
                        missing.append(f"{module.__name__}.{name}.{member}")
    assert not missing


def test_every_driver_call_of_the_list_has_its_binding():
    from kru import _kru
    rows = _kru.driver_calls
    assert rows and len({name for name, _ in rows}) == len(rows)
    bound = [binding for _, binding in rows if binding is not None]
    assert len(set(bound)) == len(bound)
    missing = [name for name, binding in rows
               if binding is not None and not callable(getattr(_kru, binding, None))]
    assert not missing
    # Only the calls that take a C event handler have none.
    assert sorted(name for name, binding in rows if binding is None) == [
        "krudrv_config_handler", "krudrv_mConfig_handlerKF", "krudrv_mConfig_handlerKR"]


def test_the_added_bindings_reach_their_driver_calls(module):
    import kru
    from kru import _kru
    h = module.handle
    assert _kru.config_inp_ext(h, 2, 1) == 0
    assert _kru.config_inp_ext_q(h) == (0, 2)
    assert _kru.synhro_gener_ext(h, 1, 0, 1e-6) == 0
    status, installed, *_ = _kru.config_handler_q(h)
    assert (status, installed) == (0, 0)
    # VISA register access on the module's session: its device-type register holds the model.
    status, word = _kru.vi_in16(h, 1, 2)
    assert status == 0 and word & 0xFFF == _kru.MODEL_CODE
    # A cabled test writes its report whether it passes or not.
    assert _kru.test_ok_off_1(h)[2] != ""
    assert [c.function for c in kru.sim.journal()[-6:]] == [
        "krudrv_config_inpExt", "krudrv_config_inpExt_Q", "krudrv_synhro_gener_ext",
        "krudrv_config_handler_Q", "viIn16", "krudrv_testOK_off_1"]
