// The subset of the VISA library the system uses: the default resource manager, the search
// for VXI instruments, sessions, their address attributes, and 16- and 32-bit register
// access. Statuses: 0 success, positive a warning, negative an error. The session numbers
// share one space with the driver's instrument handles, so an instrument handle is also the
// module's VISA session for register access.
#pragma once

#include <stdint.h>

typedef uint32_t ViSession;
typedef uint32_t ViObject;
typedef uint32_t ViFindList;
typedef int32_t ViStatus;
typedef uint32_t ViAttr;
typedef uint32_t ViAccessMode;
typedef uint16_t ViUInt16;
typedef int16_t ViInt16;
typedef uint32_t ViUInt32;
typedef int32_t ViInt32;
typedef uint64_t ViBusAddress;
typedef char ViChar;
typedef const char *ViConstRsrc;

// Size of the buffers that receive a resource name.
constexpr int VI_FIND_BUFLEN = 256;

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_ERROR_INV_OBJECT = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus VI_ERROR_INV_EXPR = static_cast<ViStatus>(0xBFFF0010u);
constexpr ViStatus VI_ERROR_NSUP_ATTR = static_cast<ViStatus>(0xBFFF001Du);
constexpr ViStatus VI_ERROR_BERR = static_cast<ViStatus>(0xBFFF0038u);
constexpr ViStatus VI_ERROR_INV_SPACE = static_cast<ViStatus>(0xBFFF006Eu);
constexpr ViStatus VI_ERROR_INV_OFFSET = static_cast<ViStatus>(0xBFFF0051u);
constexpr ViStatus VI_ERROR_NSUP_WIDTH = static_cast<ViStatus>(0xBFFF0076u);
constexpr ViStatus VI_ERROR_NULL_POINTER = static_cast<ViStatus>(0xBFFF0078u);

// Attributes of a VXI instrument session; each is read into the type named beside it.
constexpr ViAttr VI_ATTR_SLOT = 0x3FFF00E8u;         // ViInt16
constexpr ViAttr VI_ATTR_MAINFRAME_LA = 0x3FFF0070u; // ViInt16
constexpr ViAttr VI_ATTR_VXI_LA = 0x3FFF00D5u;       // ViInt16
constexpr ViAttr VI_ATTR_MODEL_CODE = 0x3FFF00DFu;   // ViUInt16

// Address spaces of register access.
constexpr ViUInt16 VI_A16_SPACE = 1;
constexpr ViUInt16 VI_A24_SPACE = 2;

constexpr ViAccessMode VI_NULL = 0;

extern "C" {

// Opens the default resource manager session.
ViStatus viOpenDefaultRM(ViSession *resourceManager);
// Finds the resources matching expr (the "?*VXI[0-9]*::?*INSTR" form: '?' any character,
// '*' any run of the previous, [0-9] a digit); *count gets their number, name the first
// (VI_FIND_BUFLEN bytes). VI_ERROR_RSRC_NFOUND when none matches.
ViStatus viFindRsrc(ViSession resourceManager, const char *expr, ViFindList *list, ViUInt32 *count,
                    ViChar *name);
// The next resource of the find list; VI_ERROR_RSRC_NFOUND after the last.
ViStatus viFindNext(ViFindList list, ViChar *name);
// Opens a session to the resource through the resource manager.
ViStatus viOpen(ViSession resourceManager, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViSession *session);
// Closes a session, a find list or the resource manager (which closes all it opened).
ViStatus viClose(ViObject object);
// Reads an attribute of an instrument session into value (type as listed above).
ViStatus viGetAttribute(ViObject object, ViAttr attribute, void *value);
// Register access at offset within the instrument's area of space (VI_A16_SPACE or
// VI_A24_SPACE).
ViStatus viIn16(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt16 *value);
ViStatus viOut16(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt16 value);
ViStatus viIn32(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt32 *value);
ViStatus viOut32(ViSession session, ViUInt16 space, ViBusAddress offset, ViUInt32 value);

} // extern "C"
