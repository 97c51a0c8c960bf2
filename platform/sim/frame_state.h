// What a simulated КРЮ module in video personality holds of its frames: the output frame
// memory and the received frames, each side's progress on the clock, and the events waiting
// for the video handlers. The frame engine (frame_engine.h) moves it on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

struct Module;

// Status word of a side (group 1 reception, 2 output).
constexpr uint16_t VIDEO_STOPPED = 1;
constexpr uint16_t VIDEO_WAITING = 2;
constexpr uint16_t VIDEO_ACTIVE = 4;

// Output event bits.
constexpr uint16_t OUTPUT_FRAME_START = 1;
constexpr uint16_t OUTPUT_FRAME_END = 2;
constexpr uint16_t OUTPUT_LAST_START = 4;
constexpr uint16_t OUTPUT_LAST_END = 8;
// Reception event bits.
constexpr uint16_t RECEPTION_FRAME_START = 1;
constexpr uint16_t RECEPTION_FRAME_END = 2;
constexpr uint16_t RECEPTION_LAST_END = 4;
constexpr uint16_t RECEPTION_MEMORY_FULL = 8;

// The output frame memory: at most this many frames, and the byte capacity of both memories
// unless the bus description gives another (framememory=).
constexpr uint32_t VIDEO_MAX_OUTPUT_FRAMES = 1024;
constexpr uint64_t VIDEO_DEFAULT_FRAME_MEMORY = 512ull << 20;
// The generated test picture: a square of this many samples a side.
constexpr int VIDEO_PICTURE_SIDE = 512;

// One side's progress through its frames on the simulator's clock.
struct FrameSideRun {
    bool running = false;
    uint16_t events = 0;
    uint32_t target = 0;   // frames of this run
    uint32_t started = 0;  // frames begun
    uint32_t finished = 0; // frames ended
    int64_t startPs = 0;   // start of the run
    int64_t nextPs = 0;    // time of the next boundary
};

struct ReceivedFrame {
    int kind = 15; // 8 (1 kHz) or 15 (1.875 MHz): the file extension
    std::vector<uint8_t> bytes;
};

// Events waiting for the handlers' thread, per side (0 reception, 1 output).
struct VideoMailbox {
    Module *module = nullptr; // cleared when the module goes
    std::array<uint16_t, 2> pending{};
    bool posted = false;
};

struct FrameEngine {
    FrameEngine();
    ~FrameEngine();
    FrameEngine(const FrameEngine &) = delete;
    FrameEngine &operator=(const FrameEngine &) = delete;

    // Output side.
    std::vector<std::vector<uint8_t>> outputMemory;
    uint64_t outputBytes = 0;
    uint32_t outputConfigured = 0; // krudrv_mConfig_modeKF; 0 = not set
    int64_t outputRate = 5000000;  // words per second of the running output
    FrameSideRun output;
    // Reception side.
    std::vector<ReceivedFrame> receptionMemory;
    uint64_t receptionBytes = 0;
    int receptionKind = 15;
    int64_t receptionPeriodNum = 0; // frame period in picoseconds = num / den
    int64_t receptionPeriodDen = 1;
    FrameSideRun reception;
    std::shared_ptr<VideoMailbox> mailbox;

    // Both sides stopped, their events cleared (module reset); the memories stay.
    void reset();
};

} // namespace sim
