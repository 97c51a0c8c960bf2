// The compiled core of the kru package: the driver calls one to one, the Qt-free data and
// frame cores, and the simulator's test side. The package's Python modules build the session,
// the checks and the exceptions over it.
#include <pybind11/pybind11.h>

#include "python/binding/binding.h"

PYBIND11_MODULE(_kru, module)
{
    module.doc() = "Compiled core of the kru package (driver calls, data files, simulator).";
    kru_binding::registerDriverCalls(module);
    kru_binding::registerDataFiles(module);
    kru_binding::registerConfigurationFile(module);
    kru_binding::registerFrameFiles(module);
    kru_binding::registerCompare(module);
    auto sim = module.def_submodule("sim", "The simulated VXI bus and module behind the driver.");
    kru_binding::registerSimulator(sim);
}
