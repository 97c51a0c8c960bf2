// The parts of the _kru extension module, each registering its functions on the module.
#pragma once

#include <pybind11/pybind11.h>

namespace kru_binding {

void registerDriverCalls(pybind11::module_ &module);
void registerDataFiles(pybind11::module_ &module);
void registerConfigurationFile(pybind11::module_ &module);
void registerFrameFiles(pybind11::module_ &module);
void registerSimulator(pybind11::module_ &module);
void registerCompare(pybind11::module_ &module);

} // namespace kru_binding
