"""Every test starts from a fresh simulator on the embedded bus and its virtual clock."""

import os

import pytest

import kru

MODULE = "VXI0::24::INSTR"


@pytest.fixture(autouse=True)
def fresh_simulator():
    kru.sim.reset()
    kru.sim.use_default_bus()
    kru.sim.use_virtual_clock()
    yield
    kru.sim.reset()


@pytest.fixture
def module():
    with kru.open(MODULE, reset=True) as m:
        yield m


@pytest.fixture
def tool():
    """The path of one of the build's command-line programs."""
    folder = os.environ.get("KRU_TEST_BIN", "")

    def path(name):
        program = os.path.join(folder, name)
        assert os.access(program, os.X_OK), f"{program} was not built"
        return program
    return path
