// The simulator's test side (platform/sim/sim_testing.h) for bench scripts.
#include <chrono>
#include <cmath>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "platform/sim/sim_testing.h"
#include "python/binding/binding.h"

namespace py = pybind11;

namespace {

// Gives scripts control of the simulated bus: they load a description, inject faults, step the
// clock, then read the journal. The state lives behind the sim functions, and the lists returned
// are new Python objects, so editing one changes nothing in the simulator. A personality other
// than Video is named "universal".
const char *personalityName(sim::Personality p)
{
    return p == sim::Personality::Video ? "video" : "universal";
}

std::chrono::nanoseconds nanoseconds(double seconds)
{
    // What the clock's nanosecond count holds, with room for the time it already shows.
    constexpr double LONGEST_STEP = 1e9;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > LONGEST_STEP)
        throw py::value_error("a step of the clock must be 0 .. 1e9 seconds");
    return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

} // namespace

void kru_binding::registerSimulator(py::module_ &m)
{
    m.def("load_bus", &sim::loadBusDescription, py::arg("text"), py::arg("source") = "<script>");
    m.def("load_bus_file", &sim::loadBusDescriptionFile, py::arg("path"));
    m.def("use_default_bus", &sim::useDefaultBus);
    m.def("last_description_error", &sim::lastDescriptionError);
    m.def("instruments", [] {
        py::list out;
        for (const sim::InstrumentDescription &i : sim::instruments()) {
            py::dict row;
            row["resource"] = i.resource;
            row["slot"] = i.slot;
            row["mainframe"] = i.mainframeLA;
            row["la"] = i.logicalAddress;
            row["model"] = i.modelCode;
            row["manufacturer"] = i.manufacturer;
            row["personality"] = personalityName(i.personality);
            row["kru"] = i.isKru();
            out.append(row);
        }
        return out;
    });
    m.def("journal", [] {
        py::list out;
        for (const sim::JournalEntry &e : sim::journal())
            out.append(py::make_tuple(e.function, e.arguments, e.status));
        return out;
    });
    m.def("clear_journal", &sim::clearJournal);
    m.def("inject_fault", &sim::injectFault, py::arg("function"), py::arg("status"),
          py::arg("on_call") = 0, py::arg("resource") = "");
    m.def("clear_faults", &sim::clearFaults);
    m.def("use_virtual_clock", &sim::useVirtualClock);
    m.def("advance_clock", [](double seconds) {
        // Converted first, so a bad step throws before the clock is touched.
        const auto step = nanoseconds(seconds);
        py::gil_scoped_release unlocked;
        sim::advanceClock(step);
    });
    // Seconds as a float, the unit advance_clock takes.
    m.def("now", [] { return std::chrono::duration<double>(sim::now()).count(); });
    m.def("reset", [] {
        py::gil_scoped_release unlocked;
        sim::resetSimulator();
    });
    m.def("personality",
          [](const std::string &resource) { return personalityName(sim::personality(resource)); });
}
