// The simulator's bus description: which instruments stand on the simulated VXI bus and which
// faults they have. Read from the file named by KRU_SIM, from a test's string, or the
// embedded default (a slot-0 controller and one КРЮ module in universal personality).
//
// Text format, one statement a line; '#' starts a comment; words are separated by blanks:
//
//   instrument <resource> slot=<n> [la=<n>] [mainframe=<n>] [model=<n>]
//              [manufacturer=<n>] [personality=universal|video] [cabling=loopback|none]
//              [extclock=<ns>] [undriven=low|high] [pattern=low|high|counter|walking]
//              [faults=<n>] [framesource=picture|<folder>] [framememory=<bytes>]
//              [framedelay=<ms>]
//   fault <resource> <function|*> <status> [call=<n>]
//   cabling <resource> none | <cable> ... [delay=<periods>] [errors=<row>:<channel>,...]
//           [errorrate=<p>] [errorseed=<n>]
//   flash <resource> [image=universal|video] [mismatch=<address>]
//
// <resource> is a VISA name VXI<interface>::<logical address>::INSTR; la defaults to the
// name's logical address and must agree with it. Numbers are decimal or 0x hexadecimal;
// slot -1..255 (-1: a slot VISA cannot tell, reported as -1), la and mainframe 0..255, model
// 0..0xFFFF (default 360, the КРЮ), manufacturer 0..0xFFF. A fault line names an instrument
// described above it and a driver or VISA function (or * for every call on that instrument): that
// call returns <status> (decimal, may be negative, or a 32-bit hexadecimal pattern such as
// 0xBFFF0038) on every use, or only on its n-th use with call=<n>. A negative status makes the call
// do nothing; a positive one (a warning) is returned after the call has done its work.
// extclock is the period of the external clock in nanoseconds (1..1000000000, default 100);
// undriven says what an undriven or disabled channel reads (default low); pattern what
// registration reads with cabling=none (default low); faults the fault word (0..0xFFFF) the
// module reports from its first start event on. framesource is where the frames that a module
// in video personality receives come from: the frame files of a folder (native path, no
// blanks), taken in name order and repeated, or the generated test picture (default);
// framememory the bytes each of its frame memories holds (default 512 MiB); framedelay the
// milliseconds (0..86400000, default 0) from the start of a reception to its first frame.
//
// A cabling line names exactly what is connected to an instrument described above it, for the
// cabled checks and registration: sync (the КРЮ-СИНХРО cable on "Контроль", "ЗАПУСК" and
// "СИНХР."), loopback (КРЮ-3 joining the two channel connectors: registration captures what
// forming drives), receiver-1-32 and receiver-33-64 (the КРЮ-R device through КРЮ-3 on the
// channel connector), or none. Without one, cabling=loopback (the default) is the bench every
// check asks for, cabling=none nothing at all. With the loopback cable the line may give its
// delay in forming periods (0..1024) and bit errors in what registration stores: listed
// (1-based row and channel), or at random with a rate and a seed (loopback_line.h). A flash line
// sets what the module's flash memory holds: the controllers' code of image= (default: the
// instrument's personality), corrupted at mismatch=<address> (0..0x3FFFFF), so that verification,
// loading and the self-test find it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printable_text.h"
#include "platform/sim/module_model.h"

namespace sim {

struct InstrumentDescription {
    std::string resource;
    uint16_t interfaceNumber = 0;
    int16_t slot = 0; // -1: unknown
    uint16_t mainframeLA = 0;
    uint16_t logicalAddress = 0;
    uint16_t modelCode = KRUDRV_MODEL_CODE;
    uint16_t manufacturer = 0xF7B;
    Personality personality = Personality::Universal;
    Cabling cabling = Cabling::Loopback;
    RunEnvironment environment;
    Cables cables;
    FlashImage flash;

    bool isKru() const { return (modelCode & 0x0FFF) == KRUDRV_MODEL_CODE; }
};

struct FaultRule {
    std::string resource; // empty: any instrument, and calls that name none
    std::string function; // "*": every call
    int32_t status = 0;
    int onCall = 0; // 0: every use; n: only the n-th use
};

struct BusDescription {
    std::vector<InstrumentDescription> instruments;
    std::vector<FaultRule> faults;
};

struct ParseResult {
    bool ok = false;
    BusDescription bus;
    std::string error; // "<source>:<line>: <problem>" when not ok
};

ParseResult parseBusDescription(std::string_view text, const std::string &sourceName);
using files::printableText;
BusDescription defaultBus();
// Every driver and VISA function the simulator implements, by name.
std::span<const char *const> functionNames();
bool isFunctionName(std::string_view name);

} // namespace sim
