// The simulated VISA library: resource search, sessions, attributes and register access on
// the simulated bus.
#include <cstring>
#include <regex>

#include "platform/sim/simulator.h"
#include "platform/visa.h"

using sim::Instrument;
using sim::Simulator;
using namespace sim::fmt;

namespace {

Simulator &simulator()
{
    return Simulator::instance();
}

// A VISA search expression as a regular expression: '?' any character, '*' and '+' repeat
// what precedes them, [...] a character class; everything else stands for itself.
std::regex searchExpression(const std::string &expression)
{
    // Builds the pattern character by character: "VXI?*INSTR" becomes "VXI.*INSTR", where the '?'
    // turned into '.' is what the '*' repeats.
    std::string pattern;
    bool inClass = false;
    for (const char c : expression) {
        // Inside brackets characters are copied unchanged, so '?' or '*' there is an ordinary
        // member of the class, and the first ']' ends it.
        if (inClass) {
            pattern += c;
            inClass = c != ']';
        } else if (c == '?') {
            pattern += '.';
        } else if (c == '*' || c == '+') {
            pattern += c;
        } else if (c == '[') {
            pattern += c;
            inClass = true;
        } else if (std::strchr(".^$|(){}\\", c)) {
            // These have a meaning in a regular expression but not in this search syntax; without
            // the backslash a '.' in a name would match any character.
            pattern += '\\';
            pattern += c;
        } else {
            pattern += c;
        }
    }
    // Matching ignores case. A malformed expression, such as one with an unclosed '[', makes this
    // constructor throw std::regex_error, which viFindRsrc turns into a status.
    return std::regex(pattern, std::regex::icase);
}

void copyName(ViChar *to, const std::string &name)
{
    // Leaves room for the terminating zero: a longer name is cut to VI_FIND_BUFLEN - 1 characters.
    // The caller's buffer must hold VI_FIND_BUFLEN to be sure of fitting any name.
    const std::size_t length = std::min<std::size_t>(name.size(), VI_FIND_BUFLEN - 1);
    std::memcpy(to, name.data(), length);
    to[length] = '\0';
}

std::string attributeName(ViAttr attribute)
{
    switch (attribute) {
    case VI_ATTR_SLOT:
        return "VI_ATTR_SLOT";
    case VI_ATTR_MAINFRAME_LA:
        return "VI_ATTR_MAINFRAME_LA";
    case VI_ATTR_VXI_LA:
        return "VI_ATTR_VXI_LA";
    case VI_ATTR_MODEL_CODE:
        return "VI_ATTR_MODEL_CODE";
    default:
        // An attribute without a name here is journaled as its hexadecimal number, so calls with
        // unsupported attributes can still be told apart.
        return one(Hex{attribute});
    }
}

// Register access through an instrument or driver session.
ViStatus access(const char *function, std::string arguments, ViSession session,
                const std::function<ViStatus(Instrument &)> &body)
{
    // The first lambda finds the instrument, so that faults can be matched to it; the second does
    // the work. A session that leads to no instrument still reaches the second one, where the null
    // pointer becomes VI_ERROR_INV_OBJECT and the given body can rely on a reference.
    Simulator &s = simulator();
    return s.call(
        function, std::move(arguments), [&] { return s.instrumentOfSession(session, false); },
        [&](Instrument *instrument) -> ViStatus {
            if (!instrument)
                return VI_ERROR_INV_OBJECT;
            return body(*instrument);
        });
}

ViStatus readRegister(const char *function, ViSession session, ViUInt16 space, ViBusAddress offset,
                      int width, void *value)
{
    return access(function, args(session, space, Hex{static_cast<uint32_t>(offset)}, Out{value}),
                  session, [&](Instrument &instrument) -> ViStatus {
                      // Tested inside the body so that the call is journaled first, and after the
                      // session, so a bad session with a null pointer gives VI_ERROR_INV_OBJECT.
                      if (!value)
                          return VI_ERROR_NULL_POINTER;
                      uint32_t word = 0;
                      const ViStatus status =
                          instrument.module->registers.read(space, offset, width, word);
                      // On a failed read the caller's variable keeps its old content.
                      if (status != VI_SUCCESS)
                          return status;
                      // The width must agree with the type behind the void pointer: viIn16 passes
                      // a two-byte variable, and a four-byte store would overwrite what lies next
                      // to it.
                      if (width == 16)
                          *static_cast<ViUInt16 *>(value) = static_cast<ViUInt16>(word);
                      else
                          *static_cast<ViUInt32 *>(value) = word;
                      return VI_SUCCESS;
                  });
}

ViStatus writeRegister(const char *function, ViSession session, ViUInt16 space, ViBusAddress offset,
                       int width, ViUInt32 value)
{
    // 16-bit values as 0x%X, 32-bit words as 0x%08X, as the journal's format says.
    const std::string valueText = width == 16 ? one(Hex{value}) : one(Word{value});
    // The text is ready-made, so args inserts it as it is: the value 0x1F is journaled as 0x1F for
    // a 16-bit write and 0x0000001F for a 32-bit one.
    return access(function, args(session, space, Hex{static_cast<uint32_t>(offset)}, valueText),
                  session, [&](Instrument &instrument) -> ViStatus {
                      // The register write only reports a requested reset through this flag; the
                      // module's settings are reset once the write has returned, and the caller
                      // still gets the status of the write.
                      bool resetRequested = false;
                      const ViStatus status = instrument.module->registers.write(
                          space, offset, width, value, resetRequested);
                      // The VXI reset bit of the control register resets the module.
                      if (resetRequested)
                          instrument.module->resetSettings();
                      return status;
                  });
}

} // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViSession *resourceManager)
{
    Simulator &s = simulator();
    return s.call(__func__, args(Out{resourceManager}), nullptr, [&](Instrument *) -> ViStatus {
        if (!resourceManager)
            return VI_ERROR_NULL_POINTER;
        *resourceManager = s.openSession({Simulator::SessionKind::ResourceManager});
        return VI_SUCCESS;
    });
}

ViStatus viFindRsrc(ViSession resourceManager, const char *expr, ViFindList *list, ViUInt32 *count,
                    ViChar *name)
{
    Simulator &s = simulator();
    if (count)
        *count = 0;
    return s.call(
        __func__, args(resourceManager, Str{expr}, Out{list}, Out{count}, Out{name}), nullptr,
        [&](Instrument *) -> ViStatus {
            const Simulator::Session *rm = s.session(resourceManager);
            if (!rm || rm->kind != Simulator::SessionKind::ResourceManager)
                return VI_ERROR_INV_OBJECT;
            if (!expr || !name)
                return VI_ERROR_NULL_POINTER;
            std::regex pattern;
            try {
                pattern = searchExpression(expr);
            } catch (const std::regex_error &) {
                return VI_ERROR_INV_EXPR;
            }
            std::vector<std::string> found;
            for (const Instrument &instrument : s.instruments)
                if (std::regex_match(instrument.description.resource, pattern))
                    found.push_back(instrument.description.resource);
            if (found.empty())
                return VI_ERROR_RSRC_NFOUND;
            copyName(name, found.front());
            if (count)
                *count = static_cast<ViUInt32>(found.size());
            Simulator::Session findList{Simulator::SessionKind::FindList, resourceManager};
            findList.found.assign(found.begin() + 1, found.end());
            const uint32_t id = s.openSession(std::move(findList));
            if (list)
                *list = id;
            return VI_SUCCESS;
        });
}

ViStatus viFindNext(ViFindList list, ViChar *name)
{
    Simulator &s = simulator();
    return s.call(__func__, args(list, Out{name}), nullptr, [&](Instrument *) -> ViStatus {
        Simulator::Session *findList = s.session(list);
        if (!findList || findList->kind != Simulator::SessionKind::FindList)
            return VI_ERROR_INV_OBJECT;
        if (!name)
            return VI_ERROR_NULL_POINTER;
        if (findList->found.empty())
            return VI_ERROR_RSRC_NFOUND;
        copyName(name, findList->found.front());
        findList->found.erase(findList->found.begin());
        return VI_SUCCESS;
    });
}

ViStatus viOpen(ViSession resourceManager, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViSession *session)
{
    Simulator &s = simulator();
    if (session)
        *session = 0;
    return s.call(
        __func__, args(resourceManager, Str{name}, mode, timeout, Out{session}),
        [&] { return name ? s.instrumentByName(name) : nullptr; },
        [&](Instrument *instrument) -> ViStatus {
            const Simulator::Session *rm = s.session(resourceManager);
            if (!rm || rm->kind != Simulator::SessionKind::ResourceManager)
                return VI_ERROR_INV_OBJECT;
            if (!name || !session)
                return VI_ERROR_NULL_POINTER;
            if (!instrument)
                return VI_ERROR_RSRC_NFOUND;
            Simulator::Session opened{Simulator::SessionKind::Instrument, resourceManager};
            opened.instrument = static_cast<int>(instrument - s.instruments.data());
            *session = s.openSession(std::move(opened));
            return VI_SUCCESS;
        });
}

ViStatus viClose(ViObject object)
{
    Simulator &s = simulator();
    return s.call(
        __func__, args(object), [&] { return s.instrumentOfSession(object, false); },
        [&](Instrument *) -> ViStatus {
            const Simulator::Session *session = s.session(object);
            // The driver's sessions are ended by krudrv_close.
            if (!session || session->kind == Simulator::SessionKind::Driver)
                return VI_ERROR_INV_OBJECT;
            s.closeSession(object);
            return VI_SUCCESS;
        });
}

ViStatus viGetAttribute(ViObject object, ViAttr attribute, void *value)
{
    Simulator &s = simulator();
    return s.call(
        __func__, args(object, attributeName(attribute), Out{value}),
        [&] { return s.instrumentOfSession(object, false); },
        [&](Instrument *instrument) -> ViStatus {
            if (!s.session(object))
                return VI_ERROR_INV_OBJECT;
            if (!instrument)
                return VI_ERROR_NSUP_ATTR;
            if (!value)
                return VI_ERROR_NULL_POINTER;
            const sim::InstrumentDescription &d = instrument->description;
            switch (attribute) {
            case VI_ATTR_SLOT:
                *static_cast<ViInt16 *>(value) = static_cast<ViInt16>(d.slot);
                return VI_SUCCESS;
            case VI_ATTR_MAINFRAME_LA:
                *static_cast<ViInt16 *>(value) = static_cast<ViInt16>(d.mainframeLA);
                return VI_SUCCESS;
            case VI_ATTR_VXI_LA:
                *static_cast<ViInt16 *>(value) = static_cast<ViInt16>(d.logicalAddress);
                return VI_SUCCESS;
            case VI_ATTR_MODEL_CODE:
                *static_cast<ViUInt16 *>(value) = d.modelCode;
                return VI_SUCCESS;
            default:
                return VI_ERROR_NSUP_ATTR;
            }
        });
}

ViStatus viIn16(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt16 *value)
{
    return readRegister(__func__, session, space, offset, 16, value);
}

ViStatus viOut16(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt16 value)
{
    return writeRegister(__func__, session, space, offset, 16, value);
}

ViStatus viIn32(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt32 *value)
{
    return readRegister(__func__, session, space, offset, 32, value);
}

ViStatus viOut32(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt32 value)
{
    return writeRegister(__func__, session, space, offset, 32, value);
}

} // extern "C"
