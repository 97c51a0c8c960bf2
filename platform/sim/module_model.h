// The behavioural model of one КРЮ module: what it knows of its settings, its RAMs and its
// registers. The simulator's driver and VISA layers act on it; tests read and change it
// through sim_testing.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/driver.h"
#include "platform/sim/frame_state.h"
#include "platform/sim/run_state.h"
#include "platform/sim/video_settings.h"

namespace sim {

enum class Personality { Universal, Video };

// What is connected to the module's connectors (the cabled tests and registration follow it).
enum class Cabling {
    Loopback, // forming outputs reach the registration inputs
    None,     // nothing connected: registration reads low
};

// What the cabled checks find on the module's connectors.
struct Cables {
    bool sync = true; // КРЮ-СИНХРО on "Контроль", "ЗАПУСК" and "СИНХР."
    bool loopback = true;     // КРЮ-3 joining "КАНАЛЫ 1-32" and "КАНАЛЫ 33-64"
    bool receiverLow = true;  // the КРЮ-R device through КРЮ-3 on "Каналы 1-32"
    bool receiverHigh = true; // ... and on "Каналы 33-64"
};

// The module's flash memory: the controllers' code of one personality, which may be corrupted
// at one address.
constexpr int64_t FLASH_SIZE = 0x400000;
struct FlashImage {
    Personality image = Personality::Universal;
    int64_t mismatchAddress = -1; // -1: the image is intact
};

// Settings of one direction as the module holds them; -1 / -1.0 = not known to the module.
struct DirectionSettings {
    int16_t exchangeMode = -1;
    int16_t infiniteRun = -1;
    int16_t stepRun = -1;
    int16_t packetCount = -1;
    std::array<uint32_t, KRUDRV_MAX_PACKETS> packetPeriods{};
    std::array<uint32_t, KRUDRV_MAX_PACKETS> packetCycles{};
    int16_t clockSource = -1;
    int16_t phaseEdge = -1;
    int16_t periodRange = -1;
    double period = -1.0;
    int16_t triggerSource = -1;
    int16_t stopByCode = -1;
    std::array<uint32_t, 2> channels{};
    std::array<uint32_t, 2> startCode{};
    std::array<uint32_t, 2> startMask{};
    std::array<uint32_t, 2> stopCode{};
    std::array<uint32_t, 2> stopMask{};
    // Run state words of krudrv_status_Q.
    uint16_t state = 1; // stopped
    uint16_t events = 0;

    friend bool operator==(const DirectionSettings &, const DirectionSettings &) = default;
};

// Module-wide settings; 0xFFFF / -1.0 = not known to the module.
struct ModuleSettings {
    int16_t syncMode = 0;
    int16_t preTrigger = 0;
    uint16_t channelEndState = 0xFFFF;
    uint32_t inputTermination = 0xFFFF;
    std::array<double, 4> outputLevels{-1.0, -1.0, -1.0, -1.0};
    uint16_t generatorExt = 0;
    uint16_t faults = 0;

    friend bool operator==(const ModuleSettings &, const ModuleSettings &) = default;
};

// The universal personality's whole settings state (index 0 registration, 1 forming).
struct UniversalState {
    std::array<DirectionSettings, 2> direction;
    ModuleSettings module;

    friend bool operator==(const UniversalState &, const UniversalState &) = default;
};

// Installed universal-mode handler and its masks.
struct HandlerConfig {
    krudrv_event_handler handler = nullptr;
    int32_t handle = 0; // the session that installed it: the handler gets this handle
    uint16_t regMask = 0;
    uint16_t formMask = 0;
    uint16_t faultMask = 0;

    friend bool operator==(const HandlerConfig &, const HandlerConfig &) = default;
};

// One RAM of 4,194,304 words, allocated at its first write (reads of an untouched RAM give 0).
class Ram {
public:
    void read(uint32_t firstWord, uint32_t words, uint32_t *to) const;
    void write(uint32_t firstWord, uint32_t words, const uint32_t *from);
    // The whole RAM (allocates it).
    std::span<uint32_t> words();

private:
    void allocate();
    struct Free {
        void operator()(uint32_t *words) const { std::free(words); }
    };
    // From calloc: the pages of the 16 MiB no transfer has written stay unmapped zeros, as
    // neither time nor memory is spent on the RAM a run never reaches.
    std::unique_ptr<uint32_t[], Free> words_;
};

// The module's registers: A16 interface part and the A24 controllers.
class Registers {
public:
    Registers(uint16_t idRegister, uint16_t deviceType);
    // Register access; widths 16 or 32. Returns a VISA status.
    int32_t read(uint16_t space, uint64_t offset, int width, uint32_t &value) const;
    int32_t write(uint16_t space, uint64_t offset, int width, uint32_t value, bool &resetRequested);
    void reset();

private:
    struct Register {
        uint16_t space;
        uint32_t offset;
        uint32_t bits; // bits the register holds
        bool width16;  // accepts 16-bit access
        bool width32;  // accepts 32-bit access
        bool writable;
        uint32_t value;
    };
    Register *find(uint16_t space, uint64_t offset);
    const Register *find(uint16_t space, uint64_t offset) const;

    std::vector<Register> registers_;
};

// One КРЮ module on the bus.
struct Module {
    Module(Personality personality, Cabling cabling, uint16_t idRegister, uint16_t deviceType);

    // Power-on state of the settings (what the module knows after a reset).
    void resetSettings();

    Personality personality;
    Cabling cabling;
    FlashImage flash;
    UniversalState universal;
    VideoSettings video;
    HandlerConfig handler;
    krudrv_video_event_handler outputHandler = nullptr;
    krudrv_video_event_handler receptionHandler = nullptr;
    uint16_t outputHandlerMask = 0;
    uint16_t receptionHandlerMask = 0;
    Ram registrationRam;
    Ram formingData;
    Ram formingMask;
    Registers registers;
    ModuleRun run;
    FrameEngine frames;
};

} // namespace sim
