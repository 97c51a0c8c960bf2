// The КРЮ module's driver library as the system sees it.
//
// Every function takes the instrument handle first (made by krudrv_init; it is also the
// module's VISA session for register access through visa.h) and returns a 32-bit status:
// 0 success, positive a warning, negative an error. krudrv_error_message gives the text of
// any status. Direction codes: 1 registration, 2 forming; group code 3 = both directions,
// where a function says so. Video-mode calls name their side by group 2 (frame output) and
// 1 (frame reception). A period of channel data is two 32-bit words: channel n in word n / 32
// at bit n % 32. Queries report "unknown" markers (-1, 0xFFFF, -1.0) for what the module does
// not know, e.g. after a reset.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------------------------------
// Statuses (append only; every status has a text, see krudrv_error_message). Blocks of the
// driver's own errors: 0xBFFC0800.. universal settings and common, 0xBFFC0830.. video
// settings, 0xBFFC0840.. controllers and flash, 0xBFFC0850.. runs and frame engines.
// ---------------------------------------------------------------------------------------
constexpr int32_t KRUDRV_SUCCESS = 0;
// The VISA bus-error code: the module no longer answers.
constexpr int32_t KRUDRV_ERROR_BUS = static_cast<int32_t>(0xBFFF0038u);
// The resource named in krudrv_init does not exist on the bus.
constexpr int32_t KRUDRV_ERROR_RSRC_NFOUND = static_cast<int32_t>(0xBFFF0011u);

// The driver's own errors.
constexpr int32_t KRUDRV_ERROR_NOT_IMPLEMENTED = static_cast<int32_t>(0xBFFC0800u);
constexpr int32_t KRUDRV_ERROR_INVALID_HANDLE = static_cast<int32_t>(0xBFFC0801u);
constexpr int32_t KRUDRV_ERROR_WRONG_MODE = static_cast<int32_t>(0xBFFC0802u);
// Failed self-test and tests: the driver has written the text into the caller's buffer.
constexpr int32_t KRUDRV_ERROR_SELF_TEST = static_cast<int32_t>(0xBFFC0803u);
constexpr int32_t KRUDRV_ERROR_TEST_SYNC = static_cast<int32_t>(0xBFFC0804u);     // checks 1, 2
constexpr int32_t KRUDRV_ERROR_TEST_CHANNELS = static_cast<int32_t>(0xBFFC0805u); // checks 1, 2
constexpr int32_t KRUDRV_ERROR_TEST_CONTROLLER = static_cast<int32_t>(0xBFFC0806u);
constexpr int32_t KRUDRV_ERROR_TEST_VIDEO_LOW = static_cast<int32_t>(0xBFFC0807u);  // checks 3, 4
constexpr int32_t KRUDRV_ERROR_TEST_VIDEO_HIGH = static_cast<int32_t>(0xBFFC0808u); // checks 3, 4
constexpr int32_t KRUDRV_ERROR_NOT_KRU = static_cast<int32_t>(0xBFFC0809u);
constexpr int32_t KRUDRV_ERROR_DIRECTION = static_cast<int32_t>(0xBFFC080Au);
constexpr int32_t KRUDRV_ERROR_EXCHANGE_MODE = static_cast<int32_t>(0xBFFC080Bu);
constexpr int32_t KRUDRV_ERROR_FLAG = static_cast<int32_t>(0xBFFC080Cu);
constexpr int32_t KRUDRV_ERROR_PACKET_COUNT = static_cast<int32_t>(0xBFFC080Du);
constexpr int32_t KRUDRV_ERROR_PACKET_PERIODS = static_cast<int32_t>(0xBFFC080Eu);
constexpr int32_t KRUDRV_ERROR_PACKET_CYCLES = static_cast<int32_t>(0xBFFC080Fu);
constexpr int32_t KRUDRV_ERROR_PACKET_TOTAL = static_cast<int32_t>(0xBFFC0810u);
constexpr int32_t KRUDRV_ERROR_CLOCK_SOURCE = static_cast<int32_t>(0xBFFC0811u);
constexpr int32_t KRUDRV_ERROR_PERIOD_RANGE = static_cast<int32_t>(0xBFFC0812u);
constexpr int32_t KRUDRV_ERROR_PERIOD = static_cast<int32_t>(0xBFFC0813u);
constexpr int32_t KRUDRV_ERROR_TRIGGER_SOURCE = static_cast<int32_t>(0xBFFC0814u);
constexpr int32_t KRUDRV_ERROR_LEVEL = static_cast<int32_t>(0xBFFC0815u);
constexpr int32_t KRUDRV_ERROR_END_STATE = static_cast<int32_t>(0xBFFC0816u);
constexpr int32_t KRUDRV_ERROR_INPUT = static_cast<int32_t>(0xBFFC0817u);
constexpr int32_t KRUDRV_ERROR_SYNC_MODE = static_cast<int32_t>(0xBFFC0818u);
constexpr int32_t KRUDRV_ERROR_EVENT_MASK = static_cast<int32_t>(0xBFFC0819u);
constexpr int32_t KRUDRV_ERROR_RAM_RANGE = static_cast<int32_t>(0xBFFC081Au);
constexpr int32_t KRUDRV_ERROR_NULL_POINTER = static_cast<int32_t>(0xBFFC081Bu);
// Settings of the video personality.
constexpr int32_t KRUDRV_ERROR_VIDEO_SUBMODE = static_cast<int32_t>(0xBFFC0830u);
constexpr int32_t KRUDRV_ERROR_VIDEO_FREQUENCY = static_cast<int32_t>(0xBFFC0831u);
constexpr int32_t KRUDRV_ERROR_VIDEO_FRAME_COUNT = static_cast<int32_t>(0xBFFC0832u);
constexpr int32_t KRUDRV_ERROR_VIDEO_EXT_CODE = static_cast<int32_t>(0xBFFC0833u);
// Frame engine of the video personality: a frame file missing, unreadable or empty; the frame
// memory full; an output frame count beyond the frames in memory; a received frame asked for
// that the module does not hold; a received frame that cannot be written as a file.
constexpr int32_t KRUDRV_ERROR_VIDEO_FILE = static_cast<int32_t>(0xBFFC0850u);
constexpr int32_t KRUDRV_ERROR_VIDEO_MEMORY_FULL = static_cast<int32_t>(0xBFFC0851u);
constexpr int32_t KRUDRV_ERROR_VIDEO_OUTPUT_COUNT = static_cast<int32_t>(0xBFFC0852u);
constexpr int32_t KRUDRV_ERROR_VIDEO_NO_FRAME = static_cast<int32_t>(0xBFFC0853u);
constexpr int32_t KRUDRV_ERROR_VIDEO_WRITE = static_cast<int32_t>(0xBFFC0854u);
// Warning of krudrv_error_message: the status is not one of the driver's.
constexpr int32_t KRUDRV_WARN_UNKNOWN_STATUS = static_cast<int32_t>(0x3FFC0800u);
// Controllers and flash memory: the flash differs from the driver's code of the personality
// asked for (a corrupted image), or holds the code of the other personality.
constexpr int32_t KRUDRV_ERROR_FLASH_MISMATCH = static_cast<int32_t>(0xBFFC0840u);
constexpr int32_t KRUDRV_ERROR_FLASH_OTHER_MODE = static_cast<int32_t>(0xBFFC0841u);

// Capacity of each RAM of the module: periods and 32-bit words (two words per period).
constexpr uint32_t KRUDRV_RAM_PERIODS = 2097152u;
constexpr uint32_t KRUDRV_RAM_WORDS = 2u * KRUDRV_RAM_PERIODS;
constexpr int KRUDRV_MAX_PACKETS = 1024;
// Size of every text buffer the driver writes (error, revision and test texts).
constexpr int KRUDRV_TEXT_SIZE = 256;
// Model code of a КРЮ module (low 12 bits of the VXI device-type register).
constexpr uint16_t KRUDRV_MODEL_CODE = 360;

extern "C" {

// Universal-mode event handler: registration events, forming events, faults (the words of
// krudrv_status_Q), called from the driver's own thread.
typedef void (*krudrv_event_handler)(int32_t handle, uint16_t regEvents, uint16_t formEvents,
                                     uint16_t faults);
// Video-mode event handler (frame output or reception event word), driver's own thread.
typedef void (*krudrv_video_event_handler)(int32_t handle, uint16_t events);

// ---------------------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------------------
// Opens a session to the module at resourceName; idQuery 1 checks it is a КРЮ module,
// reset 1 resets it. *handle gets the session (0 on failure).
int32_t krudrv_init(const char *resourceName, uint16_t idQuery, uint16_t reset, int32_t *handle);
// Ends the session; the handle is invalid afterwards.
int32_t krudrv_close(int32_t handle);
// Stops both directions and returns the module to its power-on state: settings unknown.
int32_t krudrv_reset(int32_t handle);
// Writes the text of status into text (KRUDRV_TEXT_SIZE bytes); handle 0 is allowed.
int32_t krudrv_error_message(int32_t handle, int32_t status, char *text);
// Driver and instrument revision texts (KRUDRV_TEXT_SIZE bytes each); handle 0 gives the
// driver's text and leaves the instrument text empty.
int32_t krudrv_revision_query(int32_t handle, char *driverRevision, char *instrumentRevision);
// Runs the module's self-test (power supplies, RAMs, flash image): result 0 and a report in
// text when it passes; on failure KRUDRV_ERROR_SELF_TEST, result non-zero and text names
// what failed.
int32_t krudrv_self_test(int32_t handle, int16_t *result, char *text);
// The module's personality: 0 universal, 1 video.
int32_t krudrv_mModuleType_Q(int32_t handle, int32_t *personality);

// ---------------------------------------------------------------------------------------
// Universal mode: settings and their queries (direction = 1 or 2; group = 1, 2 or 3)
// ---------------------------------------------------------------------------------------
// Exchange mode 1 single, 2 packet, 4 continuous; infiniteRun and stepRun 0/1.
int32_t krudrv_set_mode(int32_t handle, uint16_t direction, uint16_t exchangeMode,
                        uint16_t infiniteRun, uint16_t stepRun);
int32_t krudrv_set_mode_Q(int32_t handle, uint16_t direction, int16_t *exchangeMode,
                          int16_t *infiniteRun, int16_t *stepRun);
// Packet table: the first packetCount (1..1024) entries of periods (1..4194304 each) and
// cycles (1..65536 each). Forming: the periods of all packets together must fit in its RAM
// (KRUDRV_RAM_PERIODS). Registration: a run beyond its RAM reports the overflow event.
int32_t krudrv_config_mode(int32_t handle, uint16_t direction, uint16_t packetCount,
                           const uint32_t *periods, const uint32_t *cycles);
// *packetCount -1 when unknown; fills the first packetCount entries of both arrays.
int32_t krudrv_config_mode_Q(int32_t handle, uint16_t direction, int16_t *packetCount,
                             uint32_t *periods, uint32_t *cycles);
// Enabled channels (two words) for the channels selected by select (two words; all 64 bits
// set = the whole mask), and the end state of forming (0 last state, 1 Z state).
int32_t krudrv_config_channel(int32_t handle, uint16_t direction, const uint32_t *channels,
                              const uint32_t *select, uint16_t endState);
// *endState 0xFFFF when unknown.
int32_t krudrv_config_channel_Q(int32_t handle, uint16_t direction, uint32_t *channels,
                                uint16_t *endState);
// Installs handler (nullptr removes it) for the bits enabled in the three masks (of the
// registration event word, the forming event word and the fault word of krudrv_status_Q).
int32_t krudrv_config_handler(int32_t handle, krudrv_event_handler handler, uint16_t regMask,
                              uint16_t formMask, uint16_t faultMask);
// *installed 1 when a handler is installed, else 0; then the three masks in force.
int32_t krudrv_config_handler_Q(int32_t handle, uint32_t *installed, uint32_t *regMask,
                                uint32_t *formMask, uint32_t *faultMask);
// 50-ohm termination of external input 1 (sync) or 2 (start): state 0/1.
int32_t krudrv_config_inpExt(int32_t handle, uint16_t input, uint16_t state);
// Bit 0 input 1, bit 1 input 2; 0xFFFF when unknown.
int32_t krudrv_config_inpExt_Q(int32_t handle, uint32_t *word);
// Registration with (1) or without (0) pre-history.
int32_t krudrv_config_preTrig(int32_t handle, uint16_t preTrigger);
int32_t krudrv_config_preTrig_Q(int32_t handle, int16_t *preTrigger);
// Start code and mask (two words each, bit k of word w = channel 32 w + k + 1) of a group.
int32_t krudrv_config_trigger(int32_t handle, uint16_t group, const uint32_t *code,
                              const uint32_t *mask);
int32_t krudrv_config_trigger_Q(int32_t handle, uint16_t direction, uint32_t *code, uint32_t *mask);
// Stop code and mask of a direction.
int32_t krudrv_config_stop(int32_t handle, uint16_t direction, const uint32_t *code,
                           const uint32_t *mask);
int32_t krudrv_config_stop_Q(int32_t handle, uint16_t direction, uint32_t *code, uint32_t *mask);
// Forming output levels of the channel groups 1-16, 17-32, 33-48, 49-64: 0, 2.5, 3.3 or 5.0 V.
int32_t krudrv_config_Uout(int32_t handle, const double *levels);
// -1.0 for a level the module does not know.
int32_t krudrv_config_Uout_Q(int32_t handle, double *levels);
// 0 asynchronous, 1 synchronous operation of the two directions.
int32_t krudrv_set_synhro_mode(int32_t handle, uint16_t syncMode);
int32_t krudrv_set_synhro_mode_Q(int32_t handle, int16_t *syncMode);
// Generator of a group: clock 0 internal / 1 external, edge 0 fall / 1 rise, range 0, 1 or
// 2 (auto), period in seconds; the period is rounded to the range's increment and refused
// outside the range's limits.
int32_t krudrv_synhro_gener(int32_t handle, uint16_t group, uint16_t clockSource,
                            uint16_t phaseEdge, uint16_t periodRange, double period);
// -1 / -1.0 where unknown.
int32_t krudrv_synhro_gener_Q(int32_t handle, uint16_t direction, int16_t *clockSource,
                              int16_t *phaseEdge, int16_t *periodRange, double *period);
// Switch F of the main panel (0/1) with the registration generator's range and period
// (checked and rounded as by krudrv_synhro_gener).
int32_t krudrv_synhro_gener_ext(int32_t handle, uint16_t state, uint16_t periodRange,
                                double period);
// Start source of a group: 0 program, 1 start code, 2 external, 3 code and external.
int32_t krudrv_synhro_trigger(int32_t handle, uint16_t group, uint16_t triggerSource);
int32_t krudrv_synhro_trigger_Q(int32_t handle, uint16_t direction, int16_t *triggerSource);
// Stop by code on (1) or off (0) for a direction.
int32_t krudrv_synhro_stop(int32_t handle, uint16_t direction, uint16_t stopByCode);
int32_t krudrv_synhro_stop_Q(int32_t handle, uint16_t direction, int16_t *stopByCode);

// ---------------------------------------------------------------------------------------
// Universal mode: runs
// ---------------------------------------------------------------------------------------
// Arms the direction (1, 2 or 3): it waits for its start event.
int32_t krudrv_trigger(int32_t handle, uint16_t direction);
// Start event given by the program.
int32_t krudrv_trigger_imm(int32_t handle, uint16_t direction);
// The external start signal.
int32_t krudrv_trigger_ext(int32_t handle);
// Stops the direction (1, 2 or 3).
int32_t krudrv_stop(int32_t handle, uint16_t direction);
// State word (bit 0 stop, 1 waiting, 2 running), event word (bit 0 cycle end, 1 packets
// end, 2 start, 3 end, 4 registration RAM overflow), fault word (bit 0 1.8 V, 1 3.3 V,
// 8 registration RAM, 9 forming RAM). Any pointer may be null.
int32_t krudrv_status_Q(int32_t handle, uint16_t direction, uint16_t *state, uint16_t *events,
                        uint16_t *faults);
// Clears the event bits of eventMask; where: bit 0 in the event word, bit 1 in the events
// pending for the handler (3 = both).
int32_t krudrv_reset_status(int32_t handle, uint16_t direction, uint16_t eventMask, uint16_t where);

// ---------------------------------------------------------------------------------------
// Universal mode: RAM (count and start in periods; count + start <= KRUDRV_RAM_PERIODS)
// ---------------------------------------------------------------------------------------
// Direction 1: registration RAM; 2: forming data RAM (mask untouched). 2 x count words.
int32_t krudrv_read_allData(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                            uint32_t *data);
int32_t krudrv_write_allData(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                             const uint32_t *data);
// Forming RAM: 2 x count data words and 2 x count mask words (mask bit 1 = channel driven).
int32_t krudrv_read_dataKF(int32_t handle, uint32_t count, uint32_t start, uint32_t *data,
                           uint32_t *mask);
int32_t krudrv_write_dataKF(int32_t handle, uint32_t count, uint32_t start, const uint32_t *data,
                            const uint32_t *mask);
// Raw RAM image for direction 2 (forming): 4 x count words, per period its two data words
// followed by its two mask words.
int32_t krudrv_write_DataOZU(int32_t handle, uint16_t direction, uint32_t count, uint32_t start,
                             const uint32_t *words);

// ---------------------------------------------------------------------------------------
// Video mode (group 2 frame output, 1 frame reception)
// ---------------------------------------------------------------------------------------
int32_t krudrv_mStart(int32_t handle, uint16_t group);
int32_t krudrv_mStop(int32_t handle, uint16_t group);
// Status word (bit 0 stop, 1 waiting, 2 active) and event word of the group; events and
// faults may be null.
int32_t krudrv_mStatus_Q(int32_t handle, uint16_t group, uint16_t *status, uint16_t *events,
                         uint16_t *faults);
// Clears the event bits of mask.
int32_t krudrv_mReset_status(int32_t handle, uint16_t group, uint16_t mask);
// Empties the frame memory of the group.
int32_t krudrv_mReset_DDR(int32_t handle, uint16_t group);
// Output sub-mode (picture channel code) and its query.
int32_t krudrv_mSet_modeKF(int32_t handle, uint16_t subMode);
int32_t krudrv_mSet_modeKF_Q(int32_t handle, int16_t *subMode);
// Reception frequency 0 or 1 and its query.
int32_t krudrv_mSet_freqKR(int32_t handle, uint16_t frequency);
int32_t krudrv_mSet_freqKR_Q(int32_t handle, int16_t *frequency);
// Number of frames to output / to receive.
int32_t krudrv_mConfig_modeKF(int32_t handle, uint32_t frameCount);
int32_t krudrv_mConfig_modeKR(int32_t handle, uint32_t frameCount);
// Installs (nullptr removes) the output / reception event handler for the events of mask.
int32_t krudrv_mConfig_handlerKF(int32_t handle, krudrv_video_event_handler handler, uint16_t mask);
int32_t krudrv_mConfig_handlerKR(int32_t handle, krudrv_video_event_handler handler, uint16_t mask);
// Output synchronisation set up for video output (1).
int32_t krudrv_mSynhro_triggerKF(int32_t handle, uint16_t mode);
// External code generator with value on (1) or off (0).
int32_t krudrv_mGener_ext_code(int32_t handle, uint32_t value, uint16_t on);
// Phase manipulation off while flag is 1, on while 0.
int32_t krudrv_mModulation(int32_t handle, uint16_t flag);
// Loads the output frame file at path as the next frame; *counter is the driver's.
int32_t krudrv_mWrite_dataKF(int32_t handle, const char *path, uint32_t *counter);
// Stores received frame number frame (1-based) as a file in folder (ending with "\").
int32_t krudrv_mRead_dataKR(int32_t handle, uint32_t frame, const char *folder);
// Frames output / received so far.
int32_t krudrv_mPacksKF_Q(int32_t handle, int32_t *frames);
int32_t krudrv_mPacksKR_Q(int32_t handle, int32_t *frames);
// Test switch 1 or 0 of the output / reception side set to value 0/1.
int32_t krudrv_TPO_KF(int32_t handle, uint16_t which, uint16_t value);
int32_t krudrv_TPO_KR(int32_t handle, uint16_t which, uint16_t value);

// ---------------------------------------------------------------------------------------
// Controllers and flash memory
// ---------------------------------------------------------------------------------------
// Loads the controllers from the flash memory: the module takes the personality the flash
// holds, its settings back at power-on; KRUDRV_ERROR_FLASH_MISMATCH for a corrupted image
// (nothing changes).
int32_t krudrv_loadPLD(int32_t handle);
// Programs flash memory and controllers with the personality 0 universal / 1 video; the
// module then works in it (krudrv_mModuleType_Q reports it), its settings at power-on.
int32_t krudrv_mPrgPLD(int32_t handle, uint16_t personality);
// Compares the flash memory with the driver's code of the personality: 0 when they agree.
int32_t krudrv_mVrfPLD(int32_t handle, uint16_t personality);

// ---------------------------------------------------------------------------------------
// Cabled tests ("ОК отключен"): checks 1 and 2 in the universal personality, 3 and 4 in the
// video one. The result is 0 when the check passed; text gets the check's report either way.
// ---------------------------------------------------------------------------------------
int32_t krudrv_testOK_off_1(int32_t handle, int16_t *result, char *text);
int32_t krudrv_testOK_off_2(int32_t handle, int16_t *result, char *text);
int32_t krudrv_mTestOK_off_3(int32_t handle, int16_t *result, char *text);
int32_t krudrv_mTestOK_off_4(int32_t handle, int16_t *result, char *text);

} // extern "C"
