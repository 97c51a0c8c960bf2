// The driver and VISA calls, one Python function each, in the driver's own terms: the status
// comes back as it is (first in a tuple where the call has results); the package's Python
// side turns it into an exception. Word pairs stay two 32-bit words; RAM transfers go
// straight between the driver and the caller's numpy array.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "platform/driver.h"
#include "platform/driver_calls.h"
#include "platform/status_words.h"
#include "platform/visa.h"
#include "python/binding/binding.h"

namespace py = pybind11;

namespace {

using Words = std::array<uint32_t, 2>;

struct StatusName {
    int32_t status;
    const char *name;
};

// The argument serves twice, as the value and, through #, as its spelling, so a name cannot drift
// from its constant. KRU_STATUS(KRUDRV_ERROR_BUS) gives {KRUDRV_ERROR_BUS, "KRUDRV_ERROR_BUS"}.
// This also works for constants that are macros, because # takes the argument before expansion.
#define KRU_STATUS(name)                                                                           \
    {                                                                                              \
        name, #name                                                                                \
    }
// The statuses driver.h and visa.h name, for DriverError.name.
constexpr StatusName kStatusNames[] = {
    KRU_STATUS(KRUDRV_SUCCESS),
    KRU_STATUS(KRUDRV_ERROR_BUS),
    KRU_STATUS(KRUDRV_ERROR_RSRC_NFOUND),
    KRU_STATUS(KRUDRV_ERROR_NOT_IMPLEMENTED),
    KRU_STATUS(KRUDRV_ERROR_INVALID_HANDLE),
    KRU_STATUS(KRUDRV_ERROR_WRONG_MODE),
    KRU_STATUS(KRUDRV_ERROR_SELF_TEST),
    KRU_STATUS(KRUDRV_ERROR_TEST_SYNC),
    KRU_STATUS(KRUDRV_ERROR_TEST_CHANNELS),
    KRU_STATUS(KRUDRV_ERROR_TEST_CONTROLLER),
    KRU_STATUS(KRUDRV_ERROR_TEST_VIDEO_LOW),
    KRU_STATUS(KRUDRV_ERROR_TEST_VIDEO_HIGH),
    KRU_STATUS(KRUDRV_ERROR_NOT_KRU),
    KRU_STATUS(KRUDRV_ERROR_DIRECTION),
    KRU_STATUS(KRUDRV_ERROR_EXCHANGE_MODE),
    KRU_STATUS(KRUDRV_ERROR_FLAG),
    KRU_STATUS(KRUDRV_ERROR_PACKET_COUNT),
    KRU_STATUS(KRUDRV_ERROR_PACKET_PERIODS),
    KRU_STATUS(KRUDRV_ERROR_PACKET_CYCLES),
    KRU_STATUS(KRUDRV_ERROR_PACKET_TOTAL),
    KRU_STATUS(KRUDRV_ERROR_CLOCK_SOURCE),
    KRU_STATUS(KRUDRV_ERROR_PERIOD_RANGE),
    KRU_STATUS(KRUDRV_ERROR_PERIOD),
    KRU_STATUS(KRUDRV_ERROR_TRIGGER_SOURCE),
    KRU_STATUS(KRUDRV_ERROR_LEVEL),
    KRU_STATUS(KRUDRV_ERROR_END_STATE),
    KRU_STATUS(KRUDRV_ERROR_INPUT),
    KRU_STATUS(KRUDRV_ERROR_SYNC_MODE),
    KRU_STATUS(KRUDRV_ERROR_EVENT_MASK),
    KRU_STATUS(KRUDRV_ERROR_RAM_RANGE),
    KRU_STATUS(KRUDRV_ERROR_NULL_POINTER),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_SUBMODE),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_FREQUENCY),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_FRAME_COUNT),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_EXT_CODE),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_FILE),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_MEMORY_FULL),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_OUTPUT_COUNT),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_NO_FRAME),
    KRU_STATUS(KRUDRV_ERROR_VIDEO_WRITE),
    KRU_STATUS(KRUDRV_WARN_UNKNOWN_STATUS),
    KRU_STATUS(KRUDRV_ERROR_FLASH_MISMATCH),
    KRU_STATUS(KRUDRV_ERROR_FLASH_OTHER_MODE),
    KRU_STATUS(VI_ERROR_INV_OBJECT),
    KRU_STATUS(VI_ERROR_INV_EXPR),
    KRU_STATUS(VI_ERROR_NSUP_ATTR),
    KRU_STATUS(VI_ERROR_INV_SPACE),
    KRU_STATUS(VI_ERROR_INV_OFFSET),
    KRU_STATUS(VI_ERROR_NSUP_WIDTH),
    KRU_STATUS(VI_ERROR_NULL_POINTER),
};
#undef KRU_STATUS

// The name driver.h or visa.h gives status; "" when neither names it.
std::string statusName(int32_t status)
{
    // The first match wins, so if two constants share a value, the earlier row decides the name.
    for (const StatusName &row : kStatusNames) {
        if (row.status == status)
            return row.name;
    }
    return {};
}

std::string text(const char *buffer)
{
    // Copies up to the first zero byte, so the result outlives the caller's local buffer. The
    // callers zero their buffers first, which makes a call that writes no text come back as an
    // empty string.
    return std::string(buffer);
}

// A numpy array the driver may write count words into (or read them from): C-contiguous,
// of the given item size, long enough. Checked here so that no driver call sees a bad buffer.
template <class T> T *wordsOf(py::array &array, std::size_t count, bool writable, const char *what)
{
    // A wrong type is refused, not converted: a converted copy would receive the driver's words
    // and the caller's own array would stay unchanged. Comparing the kind as well as the size
    // turns away int64 and float64, which are also 8 bytes wide.
    if (array.itemsize() != static_cast<py::ssize_t>(sizeof(T)) ||
        py::dtype::of<T>().kind() != array.dtype().kind())
        throw py::type_error(std::string(what) + " must be a numpy array of " +
                             (sizeof(T) == 8 ? "uint64" : "uint32"));
    // The driver gets a bare pointer and walks it without strides, so a view such as a[::2] cannot
    // be used. A plain slice such as a[100:200] of a one-dimensional array passes.
    if (!(array.flags() & py::array::c_style))
        throw py::value_error(std::string(what) + " must be C-contiguous");
    if (writable && !array.writeable())
        throw py::value_error(std::string(what) + " must be writable");
    // Matters where two arrays share one count: data of 100 elements with a mask of 80 is refused,
    // while a mask of 120 passes and its last 20 elements are outside the transfer.
    if (static_cast<std::size_t>(array.size()) < count)
        throw py::value_error(std::string(what) + " is shorter than the transfer");
    return static_cast<T *>(array.mutable_data());
}

// The list of calls: each C function with the name of its binding ("" for none).
struct CallRow {
    // Stored untyped so that functions of different signatures fit in one table. It serves only
    // for comparison in defineCall and is not called through.
    const void *function;
    const char *name;
    // Empty, not null, when there is no binding, so the first character can be tested without a
    // null check.
    const char *binding;
};

constexpr const char *bindingOf(std::string_view binding)
{
    // Returning data() as a C string relies on the view covering a whole string literal, which is
    // zero-terminated; the row macro passes nothing else.
    return binding == "NO_BINDING" ? "" : binding.data();
}

// Applied by KRU_ALL_CALLS to its entries. Each use gives one initializer with its own trailing
// comma, which is why the array below needs no separators.
#define KRU_CALL_ROW(function, binding)                                                            \
    CallRow{reinterpret_cast<const void *>(&function), #function, bindingOf(#binding)},
// const and not constexpr, because reinterpret_cast is not allowed in a constant expression.
const CallRow kCalls[] = {KRU_ALL_CALLS(KRU_CALL_ROW)};
#undef KRU_CALL_ROW

// Defines the binding of a driver or VISA call under the name its row gives: the function
// itself, or body. A call without a row, or one whose row says it has no binding, stops the
// import.
template <class Function, class... Body>
void defineCall(py::module_ &m, Function *function, Body &&...body)
{
    // The row is found by the function's address, so the Python name is written only in the list
    // and renaming a binding needs no change in this file.
    const auto row = std::find_if(std::begin(kCalls), std::end(kCalls), [&](const CallRow &r) {
        return r.function == reinterpret_cast<const void *>(function);
    });
    // Checks one direction only: a defined call must have a named row. A named row that no
    // defineCall uses goes unnoticed here; the driver_calls attribute lets the tests compare the
    // list with the module.
    if (row == std::end(kCalls) || *row->binding == '\0')
        throw std::logic_error("a driver call without its row in platform/driver_calls.h");
    // Has to be if constexpr: with an empty pack the other branch would be m.def with a name and
    // no function, which does not compile.
    if constexpr (sizeof...(body) == 0)
        m.def(row->binding, function);
    else
        m.def(row->binding, std::forward<Body>(body)...);
}

// A cabled test: (status, result, the check's report).
void defineCabledTest(py::module_ &m, int32_t (*test)(int32_t, int16_t *, char *))
{
    // test is captured by value, since the lambda lives on in the module long after this function
    // has returned.
    defineCall(m, test, [test](int32_t h) {
        // If the driver returns without setting a result, Python sees -1.
        int16_t result = -1;
        char buffer[KRUDRV_TEXT_SIZE] = {};
        int32_t s = 0;
        {
            // The inner block limits the release to the driver call. Other Python threads can run
            // meanwhile, and the lock is held again before make_tuple creates Python objects. s is
            // declared outside so that it survives the block.
            py::gil_scoped_release unlocked;
            s = test(h, &result, buffer);
        }
        return py::make_tuple(s, result, text(buffer));
    });
}

std::vector<uint32_t> packetColumn(const std::vector<uint32_t> &values)
{
    // The limit also keeps the later cast of the count to uint16_t exact; 70000 packets would
    // otherwise wrap to 4464.
    if (values.size() > KRUDRV_MAX_PACKETS)
        throw py::value_error("at most 1024 packets");
    return values;
}

} // namespace

void kru_binding::registerDriverCalls(py::module_ &m)
{
    m.attr("RAM_PERIODS") = KRUDRV_RAM_PERIODS;
    m.attr("MAX_PACKETS") = KRUDRV_MAX_PACKETS;
    m.attr("MODEL_CODE") = KRUDRV_MODEL_CODE;
    m.attr("ERROR_BUS") = KRUDRV_ERROR_BUS;
    m.attr("ERROR_RSRC_NFOUND") = VI_ERROR_RSRC_NFOUND;
    m.attr("ERROR_SELF_TEST") = KRUDRV_ERROR_SELF_TEST;
    // The list of calls, for the tests: (C function, its binding or None).
    py::list calls;
    // An empty binding becomes None. Both branches are wrapped in py::object because the
    // conditional operator needs one common type.
    for (const CallRow &row : kCalls)
        calls.append(py::make_tuple(row.name, *row.binding ? py::object(py::str(row.binding))
                                                           : py::object(py::none())));
    m.attr("driver_calls") = calls;
    m.def("status_name", &statusName, "The name driver.h or visa.h gives a status ('' if none).");
    // The message-list texts of the status words' bits (None for a bit without one).
    const auto optionalText = [](const char *t) -> py::object {
        // A null text becomes None. The functions below capture this helper by value, because they
        // outlive the registration.
        return t ? py::object(py::str(t)) : py::object(py::none());
    };
    m.def("state_bit_text",
          [optionalText](int bit, bool set) { return optionalText(stateBitText(bit, set)); });
    m.def("event_bit_text", [optionalText](int direction, int bit) {
        return optionalText(eventBitText(direction, bit));
    });
    m.def("fault_bit_text", [optionalText](int bit) { return optionalText(faultBitText(bit)); });

    // --- VISA: the search ---
    defineCall(m, viOpenDefaultRM, [] {
        // The pattern for calls with results: the C function's out-pointers aim at locals, and
        // these follow the status in the tuple. The locals have start values, so a failed call
        // still returns defined numbers, but they mean something only when the status is good.
        ViSession rm = 0;
        const ViStatus s = viOpenDefaultRM(&rm);
        return py::make_tuple(s, rm);
    });
    defineCall(m, viFindRsrc, [](ViSession rm, const std::string &expr) {
        // Returns the first match by name together with the find list and the number of matches.
        // The remaining names come one at a time from viFindNext, so a count of 3 leaves two
        // calls.
        ViFindList list = 0;
        ViUInt32 count = 0;
        char name[VI_FIND_BUFLEN] = {};
        const ViStatus s = viFindRsrc(rm, expr.c_str(), &list, &count, name);
        return py::make_tuple(s, list, count, text(name));
    });
    defineCall(m, viFindNext, [](ViFindList list) {
        char name[VI_FIND_BUFLEN] = {};
        const ViStatus s = viFindNext(list, name);
        return py::make_tuple(s, text(name));
    });
    defineCall(m, viOpen, [](ViSession rm, const std::string &name) {
        ViSession session = 0;
        // VI_NULL and 0 ask for the default access mode and no special open timeout.
        const ViStatus s = viOpen(rm, name.c_str(), VI_NULL, 0, &session);
        return py::make_tuple(s, session);
    });
    // Sessions, the resource manager and find lists reach Python as plain numbers, and nothing in
    // this module closes them by itself. The Python side has to do so through this call.
    defineCall(m, viClose, [](ViObject object) { return viClose(object); });
    // The four attributes of the search, by name: slot, mainframe, la (int16), model (uint16).
    defineCall(m, viGetAttribute, [](ViObject object, const std::string &which) {
        // Handled apart because viGetAttribute writes through an untyped pointer, so the variable
        // must match the attribute. The model code is unsigned: 0xF123 is 61731 here but would
        // read as -3805 in the signed variable used for the others.
        if (which == "model") {
            ViUInt16 value = 0;
            const ViStatus s = viGetAttribute(object, VI_ATTR_MODEL_CODE, &value);
            return py::make_tuple(s, static_cast<int>(value));
        }
        ViAttr attribute = 0;
        if (which == "slot")
            attribute = VI_ATTR_SLOT;
        else if (which == "mainframe")
            attribute = VI_ATTR_MAINFRAME_LA;
        else if (which == "la")
            attribute = VI_ATTR_VXI_LA;
        else
            throw py::value_error("unknown attribute " + which);
        ViInt16 value = 0;
        const ViStatus s = viGetAttribute(object, attribute, &value);
        return py::make_tuple(s, static_cast<int>(value));
    });
    // --- VISA: register access ---
    defineCall(m, viIn16, [](ViSession vi, ViUInt16 space, ViBusAddress offset) {
        ViUInt16 value = 0;
        const ViStatus s = viIn16(vi, space, offset, &value);
        return py::make_tuple(s, value);
    });
    // Bound directly, since the status is its only result and pybind11 can convert the arguments
    // from the signature. A call that returns values through pointers needs a body instead:
    // pybind11 would point it at temporaries and the values would be lost.
    defineCall(m, viOut16);
    defineCall(m, viIn32, [](ViSession vi, ViUInt16 space, ViBusAddress offset) {
        ViUInt32 value = 0;
        const ViStatus s = viIn32(vi, space, offset, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, viOut32);

    // --- session ---
    defineCall(m, krudrv_init, [](const std::string &resource, uint16_t idQuery, uint16_t reset) {
        // On failure the handle stays 0 unless the driver wrote one; the status decides whether it
        // may be used.
        int32_t handle = 0;
        const int32_t s = krudrv_init(resource.c_str(), idQuery, reset, &handle);
        return py::make_tuple(s, handle);
    });
    defineCall(m, krudrv_close);
    defineCall(m, krudrv_reset, [](int32_t h) {
        // Here the guard can last to the end of the function: the result is a plain integer, and
        // pybind11 converts it after the lock has been taken back.
        py::gil_scoped_release unlocked;
        return krudrv_reset(h);
    });
    defineCall(m, krudrv_error_message, [](int32_t h, int32_t status) {
        char buffer[KRUDRV_TEXT_SIZE] = {};
        const int32_t s = krudrv_error_message(h, status, buffer);
        return py::make_tuple(s, text(buffer));
    });
    defineCall(m, krudrv_revision_query, [](int32_t h) {
        char driver[KRUDRV_TEXT_SIZE] = {}, instrument[KRUDRV_TEXT_SIZE] = {};
        const int32_t s = krudrv_revision_query(h, driver, instrument);
        return py::make_tuple(s, text(driver), text(instrument));
    });
    defineCall(m, krudrv_self_test, [](int32_t h) {
        // Starts at 0, unlike the -1 of the cabled tests, so a 0 beside an error status is no
        // proof of a passed test.
        int16_t result = 0;
        char buffer[KRUDRV_TEXT_SIZE] = {};
        const int32_t s = krudrv_self_test(h, &result, buffer);
        return py::make_tuple(s, result, text(buffer));
    });
    defineCall(m, krudrv_mModuleType_Q, [](int32_t h) {
        int32_t personality = -1;
        const int32_t s = krudrv_mModuleType_Q(h, &personality);
        return py::make_tuple(s, personality);
    });

    // --- universal settings ---
    defineCall(m, krudrv_set_mode);
    defineCall(m, krudrv_set_mode_Q, [](int32_t h, uint16_t d) {
        // These signed results start at -1, so a setting the driver did not fill in stands out
        // from a returned 0.
        int16_t mode = -1, infinite = -1, step = -1;
        const int32_t s = krudrv_set_mode_Q(h, d, &mode, &infinite, &step);
        return py::make_tuple(s, mode, infinite, step);
    });
    defineCall(m, krudrv_config_mode,
               [](int32_t h, uint16_t d, const std::vector<uint32_t> &periods,
                  const std::vector<uint32_t> &cycles) {
                   const auto p = packetColumn(periods), c = packetColumn(cycles);
                   // The driver receives one count for both arrays, so a shorter cycles list would
                   // be read past its end.
                   if (p.size() != c.size())
                       throw py::value_error("periods and cycles differ in length");
                   return krudrv_config_mode(h, d, static_cast<uint16_t>(p.size()), p.data(),
                                             c.data());
               });
    defineCall(m, krudrv_config_mode_Q, [](int32_t h, uint16_t d) {
        int16_t count = -1;
        // The driver is not told how much room there is, so both arrays are given the packet
        // maximum in advance.
        std::vector<uint32_t> periods(KRUDRV_MAX_PACKETS), cycles(KRUDRV_MAX_PACKETS);
        const int32_t s = krudrv_config_mode_Q(h, d, &count, periods.data(), cycles.data());
        // Only a count from 1 to the maximum is used as a length. With an untouched -1 both lists
        // come back empty, not as 1024 zeros, while the count itself is returned as the driver
        // left it.
        const std::size_t n = count > 0 && count <= KRUDRV_MAX_PACKETS ? count : 0;
        periods.resize(n);
        cycles.resize(n);
        return py::make_tuple(s, count, periods, cycles);
    });
    // pybind11 accepts only sequences of exactly two numbers for Words, so the driver always gets
    // both halves. The arrays are passed by value, which keeps data() valid for the whole call.
    defineCall(m, krudrv_config_channel,
               [](int32_t h, uint16_t d, Words channels, Words select, uint16_t endState) {
                   return krudrv_config_channel(h, d, channels.data(), select.data(), endState);
               });
    defineCall(m, krudrv_config_channel_Q, [](int32_t h, uint16_t d) {
        Words channels{};
        // All bits set plays the part that -1 has for the signed results.
        uint16_t endState = 0xFFFF;
        const int32_t s = krudrv_config_channel_Q(h, d, channels.data(), &endState);
        return py::make_tuple(s, channels, endState);
    });
    defineCall(m, krudrv_config_handler_Q, [](int32_t h) {
        uint32_t installed = 0, reg = 0, form = 0, faults = 0;
        const int32_t s = krudrv_config_handler_Q(h, &installed, &reg, &form, &faults);
        return py::make_tuple(s, installed, reg, form, faults);
    });
    defineCall(m, krudrv_config_inpExt);
    defineCall(m, krudrv_config_inpExt_Q, [](int32_t h) {
        uint32_t word = 0xFFFF;
        const int32_t s = krudrv_config_inpExt_Q(h, &word);
        return py::make_tuple(s, word);
    });
    defineCall(m, krudrv_config_preTrig);
    defineCall(m, krudrv_config_preTrig_Q, [](int32_t h) {
        int16_t value = -1;
        const int32_t s = krudrv_config_preTrig_Q(h, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, krudrv_config_trigger, [](int32_t h, uint16_t group, Words code, Words mask) {
        return krudrv_config_trigger(h, group, code.data(), mask.data());
    });
    defineCall(m, krudrv_config_trigger_Q, [](int32_t h, uint16_t d) {
        Words code{}, mask{};
        const int32_t s = krudrv_config_trigger_Q(h, d, code.data(), mask.data());
        return py::make_tuple(s, code, mask);
    });
    defineCall(m, krudrv_config_stop, [](int32_t h, uint16_t d, Words code, Words mask) {
        return krudrv_config_stop(h, d, code.data(), mask.data());
    });
    defineCall(m, krudrv_config_stop_Q, [](int32_t h, uint16_t d) {
        Words code{}, mask{};
        const int32_t s = krudrv_config_stop_Q(h, d, code.data(), mask.data());
        return py::make_tuple(s, code, mask);
    });
    // A list with more or fewer than four levels is refused by pybind11 before the driver is
    // reached.
    defineCall(m, krudrv_config_Uout, [](int32_t h, std::array<double, 4> levels) {
        return krudrv_config_Uout(h, levels.data());
    });
    defineCall(m, krudrv_config_Uout_Q, [](int32_t h) {
        std::array<double, 4> levels{-1.0, -1.0, -1.0, -1.0};
        const int32_t s = krudrv_config_Uout_Q(h, levels.data());
        return py::make_tuple(s, levels);
    });
    defineCall(m, krudrv_set_synhro_mode);
    defineCall(m, krudrv_set_synhro_mode_Q, [](int32_t h) {
        int16_t value = -1;
        const int32_t s = krudrv_set_synhro_mode_Q(h, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, krudrv_synhro_gener);
    defineCall(m, krudrv_synhro_gener_Q, [](int32_t h, uint16_t d) {
        int16_t clock = -1, edge = -1, range = -1;
        double period = -1.0;
        const int32_t s = krudrv_synhro_gener_Q(h, d, &clock, &edge, &range, &period);
        return py::make_tuple(s, clock, edge, range, period);
    });
    defineCall(m, krudrv_synhro_gener_ext);
    defineCall(m, krudrv_synhro_trigger);
    defineCall(m, krudrv_synhro_trigger_Q, [](int32_t h, uint16_t d) {
        int16_t value = -1;
        const int32_t s = krudrv_synhro_trigger_Q(h, d, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, krudrv_synhro_stop);
    defineCall(m, krudrv_synhro_stop_Q, [](int32_t h, uint16_t d) {
        int16_t value = -1;
        const int32_t s = krudrv_synhro_stop_Q(h, d, &value);
        return py::make_tuple(s, value);
    });

    // --- runs ---
    defineCall(m, krudrv_trigger);
    defineCall(m, krudrv_trigger_imm);
    defineCall(m, krudrv_trigger_ext);
    defineCall(m, krudrv_stop);
    defineCall(m, krudrv_status_Q, [](int32_t h, uint16_t d) {
        // These are bit words and start at 0, so zeros next to an error status do not mean that
        // nothing is set.
        uint16_t state = 0, events = 0, faults = 0;
        const int32_t s = krudrv_status_Q(h, d, &state, &events, &faults);
        return py::make_tuple(s, state, events, faults);
    });
    defineCall(m, krudrv_reset_status);

    // --- RAM: the words go straight into (or out of) the caller's arrays ---
    defineCall(m, krudrv_read_allData, [](int32_t h, uint16_t d, uint32_t start, py::array out) {
        // The array's own size sets the length of the transfer: an array of 500 elements reads 500
        // periods, beginning at start.
        const auto count = static_cast<uint32_t>(out.size());
        // The checks must precede the release, because they use Python objects and may raise, and
        // both need the lock.
        auto *words = wordsOf<uint64_t>(out, count, true, "out");
        // The array parameter keeps its buffer alive while the lock is released. The guard is a
        // local and is destroyed before the parameters, so the array's reference is dropped with
        // the lock held again.
        py::gil_scoped_release unlocked;
        // The count is in periods, not in 32-bit words: each uint64 element is seen by the driver
        // as two words.
        return krudrv_read_allData(h, d, count, start, reinterpret_cast<uint32_t *>(words));
    });
    defineCall(m, krudrv_write_allData, [](int32_t h, uint16_t d, uint32_t start, py::array words) {
        // Same scheme as the read, with the driver taking words from the array: its size is the
        // number of periods written.
        const auto count = static_cast<uint32_t>(words.size());
        const auto *from = wordsOf<uint64_t>(words, count, false, "words");
        py::gil_scoped_release unlocked;
        return krudrv_write_allData(h, d, count, start, reinterpret_cast<const uint32_t *>(from));
    });
    defineCall(m, krudrv_read_dataKF,
               [](int32_t h, uint32_t start, py::array data, py::array mask) {
                   // data alone sets the count. The mask is checked against it and may be longer,
                   // but not shorter.
                   const auto count = static_cast<uint32_t>(data.size());
                   auto *d = wordsOf<uint64_t>(data, count, true, "data");
                   // Both arrays are checked before the driver is called, so a bad mask cannot
                   // leave data filled on its own.
                   auto *k = wordsOf<uint64_t>(mask, count, true, "mask");
                   py::gil_scoped_release unlocked;
                   return krudrv_read_dataKF(h, count, start, reinterpret_cast<uint32_t *>(d),
                                             reinterpret_cast<uint32_t *>(k));
               });
    defineCall(
        m, krudrv_write_dataKF, [](int32_t h, uint32_t start, py::array data, py::array mask) {
            const auto count = static_cast<uint32_t>(data.size());
            const auto *d = wordsOf<uint64_t>(data, count, false, "data");
            // As in the read, the mask has to cover the count taken from data, or the driver would
            // read beyond it.
            const auto *k = wordsOf<uint64_t>(mask, count, false, "mask");
            py::gil_scoped_release unlocked;
            return krudrv_write_dataKF(h, count, start, reinterpret_cast<const uint32_t *>(d),
                                       reinterpret_cast<const uint32_t *>(k));
        });
    // Raw forming RAM: four words a period (its data words, then its mask words).
    defineCall(m, krudrv_write_DataOZU, [](int32_t h, uint16_t d, uint32_t start, py::array words) {
        // Only whole periods are taken: 12 words make 3 periods, and 10 words are refused.
        if (words.size() % 4 != 0)
            throw py::value_error("words must hold four words a period");
        const auto count = static_cast<uint32_t>(words.size() / 4);
        // This array holds uint32 elements, unlike the uint64 arrays of the other transfers.
        // Widening count before the multiplication keeps the product from wrapping in 32 bits.
        const auto *from = wordsOf<uint32_t>(words, 4 * std::size_t{count}, false, "words");
        py::gil_scoped_release unlocked;
        return krudrv_write_DataOZU(h, d, count, start, from);
    });

    // --- video mode ---
    defineCall(m, krudrv_mStart);
    defineCall(m, krudrv_mStop);
    defineCall(m, krudrv_mStatus_Q, [](int32_t h, uint16_t group) {
        uint16_t status = 0, events = 0, faults = 0;
        const int32_t s = krudrv_mStatus_Q(h, group, &status, &events, &faults);
        return py::make_tuple(s, status, events, faults);
    });
    defineCall(m, krudrv_mReset_status);
    defineCall(m, krudrv_mReset_DDR);
    defineCall(m, krudrv_mSet_modeKF);
    defineCall(m, krudrv_mSet_modeKF_Q, [](int32_t h) {
        int16_t value = -1;
        const int32_t s = krudrv_mSet_modeKF_Q(h, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, krudrv_mSet_freqKR);
    defineCall(m, krudrv_mSet_freqKR_Q, [](int32_t h) {
        int16_t value = -1;
        const int32_t s = krudrv_mSet_freqKR_Q(h, &value);
        return py::make_tuple(s, value);
    });
    defineCall(m, krudrv_mConfig_modeKF);
    defineCall(m, krudrv_mConfig_modeKR);
    defineCall(m, krudrv_mWrite_dataKF, [](int32_t h, const std::string &path) {
        uint32_t counter = 0;
        int32_t s = 0;
        {
            // path is a C++ copy of the Python string, so c_str() stays valid while the lock is
            // released. The block ends before the tuple is built, which needs the lock.
            py::gil_scoped_release unlocked;
            s = krudrv_mWrite_dataKF(h, path.c_str(), &counter);
        }
        return py::make_tuple(s, counter);
    });
    defineCall(m, krudrv_mRead_dataKR, [](int32_t h, uint32_t frame, const std::string &folder) {
        // With only a status to return there is no tuple to build, so no inner block is needed.
        py::gil_scoped_release unlocked;
        return krudrv_mRead_dataKR(h, frame, folder.c_str());
    });
    defineCall(m, krudrv_mPacksKF_Q, [](int32_t h) {
        // Stays -1 if the driver gives no number, which sets it apart from a true count of 0.
        int32_t frames = -1;
        const int32_t s = krudrv_mPacksKF_Q(h, &frames);
        return py::make_tuple(s, frames);
    });
    defineCall(m, krudrv_mPacksKR_Q, [](int32_t h) {
        int32_t frames = -1;
        const int32_t s = krudrv_mPacksKR_Q(h, &frames);
        return py::make_tuple(s, frames);
    });

    // --- the rest of the video mode ---
    defineCall(m, krudrv_mSynhro_triggerKF);
    defineCall(m, krudrv_mGener_ext_code);
    defineCall(m, krudrv_mModulation);
    defineCall(m, krudrv_TPO_KF);
    defineCall(m, krudrv_TPO_KR);

    // --- controllers, flash memory and the cabled tests: the module works for a while ---
    defineCall(m, krudrv_loadPLD, [](int32_t h) {
        // The driver gets nothing but plain numbers here and in the next two calls, so no Python
        // object is touched while other threads run.
        py::gil_scoped_release unlocked;
        return krudrv_loadPLD(h);
    });
    defineCall(m, krudrv_mPrgPLD, [](int32_t h, uint16_t personality) {
        py::gil_scoped_release unlocked;
        return krudrv_mPrgPLD(h, personality);
    });
    defineCall(m, krudrv_mVrfPLD, [](int32_t h, uint16_t personality) {
        py::gil_scoped_release unlocked;
        return krudrv_mVrfPLD(h, personality);
    });
    // One helper serves these four because they share a signature. Another test of that form needs
    // its row in platform/driver_calls.h and one more line here.
    defineCabledTest(m, krudrv_testOK_off_1);
    defineCabledTest(m, krudrv_testOK_off_2);
    defineCabledTest(m, krudrv_mTestOK_off_3);
    defineCabledTest(m, krudrv_mTestOK_off_4);
}
