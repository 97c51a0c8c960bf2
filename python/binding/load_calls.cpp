// The driver calls of a configuration load that the session's settings do not make: the
// external inputs' 50-ohm termination.
#include <cstdint>

#include <pybind11/pybind11.h>

#include "platform/driver.h"
#include "python/binding/binding.h"

namespace py = pybind11;

void kru_binding::registerLoadCalls(py::module_ &m)
{
    m.def("config_inp_ext", &krudrv_config_inpExt);
    m.def("config_inp_ext_q", [](int32_t h) {
        uint32_t word = 0xFFFF;
        const int32_t s = krudrv_config_inpExt_Q(h, &word);
        return py::make_tuple(s, word);
    });
}
