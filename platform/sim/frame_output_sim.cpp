// Frame output of the simulated frame engine: the frame memory loaded from frame files, the
// frame count, and the output of the frames one after another at the sub-mode's rate, each
// taking (its size / 2) words at 5 or 3.75 million words per second.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/driver.h"
#include "platform/files.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/frame_engine.h"
#include "platform/sim/simulator.h"

using namespace sim::fmt;

namespace sim {
namespace {

// Output time of a frame of that many bytes, in picoseconds (at least 1).
int64_t frameDurationPs(uint64_t bytes, int64_t rate)
{
    const int64_t ps = static_cast<int64_t>(bytes) * 500000000000ll / rate;
    return ps > 0 ? ps : 1;
}

int64_t durationOf(const FrameEngine &f, uint32_t frame)
{
    const auto &memory = f.outputMemory;
    return frameDurationPs(memory[frame % memory.size()].size(), f.outputRate);
}

// Reads a whole frame file; false when it is missing, not a file, unreadable or empty.
bool readFrameFile(const std::string &operatorPath, std::vector<uint8_t> &bytes)
{
    const std::string native = files::nativePath(operatorPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error))
        return false;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && !bytes.empty();
}

} // namespace

int32_t startOutput(Simulator &s, Module &m, int64_t now)
{
    FrameEngine &f = m.frames;
    if (m.video.subMode < 0)
        return KRUDRV_ERROR_VIDEO_SUBMODE;
    if (f.outputConfigured == 0 || f.outputConfigured > f.outputMemory.size())
        return KRUDRV_ERROR_VIDEO_OUTPUT_COUNT;
    f.outputRate = m.video.subMode == 0 ? 5000000 : 3750000;
    FrameSideRun &run = f.output;
    run = FrameSideRun{};
    run.running = true;
    run.target = f.outputConfigured;
    run.startPs = now;
    run.started = 1;
    run.nextPs = now + durationOf(f, 0);
    raiseVideoEvents(s, m, OUTPUT_SIDE, run.target == 1 ? OUTPUT_LAST_START : OUTPUT_FRAME_START);
    return KRUDRV_SUCCESS;
}

void advanceOutput(Simulator &s, Module &m, int64_t now)
{
    FrameEngine &f = m.frames;
    FrameSideRun &run = f.output;
    while (run.running && run.nextPs <= now) {
        // A frame ends and, at the same instant, the next one begins: one event word.
        run.finished = run.started;
        if (run.finished >= run.target) {
            run.running = false;
            raiseVideoEvents(s, m, OUTPUT_SIDE, OUTPUT_LAST_END);
            return;
        }
        const uint32_t next = run.started++;
        run.nextPs += durationOf(f, next);
        raiseVideoEvents(s, m, OUTPUT_SIDE,
                         OUTPUT_FRAME_END |
                             (run.started == run.target ? OUTPUT_LAST_START : OUTPUT_FRAME_START));
    }
}

} // namespace sim

using sim::FrameEngine;
using sim::Module;
using sim::driver::onVideo;

extern "C" {

int32_t krudrv_mConfig_modeKF(int32_t handle, uint32_t frameCount)
{
    return onVideo(__func__, args(handle, frameCount), handle, [&](Module &m) -> int32_t {
        if (frameCount < 1 || frameCount > m.frames.outputMemory.size())
            return KRUDRV_ERROR_VIDEO_OUTPUT_COUNT;
        m.frames.outputConfigured = frameCount;
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_mWrite_dataKF(int32_t handle, const char *path, uint32_t *counter)
{
    return onVideo(__func__, args(handle, Str{path}, Out{counter}), handle,
                   [&](Module &m) -> int32_t {
                       if (!path || !counter)
                           return KRUDRV_ERROR_NULL_POINTER;
                       FrameEngine &f = m.frames;
                       std::vector<uint8_t> bytes;
                       if (!sim::readFrameFile(path, bytes))
                           return KRUDRV_ERROR_VIDEO_FILE;
                       if (f.outputMemory.size() >= sim::VIDEO_MAX_OUTPUT_FRAMES ||
                           f.outputBytes + bytes.size() > m.run.environment.frameMemory)
                           return KRUDRV_ERROR_VIDEO_MEMORY_FULL;
                       f.outputBytes += bytes.size();
                       f.outputMemory.push_back(std::move(bytes));
                       *counter = static_cast<uint32_t>(f.outputMemory.size());
                       return KRUDRV_SUCCESS;
                   });
}

int32_t krudrv_mPacksKF_Q(int32_t handle, int32_t *frames)
{
    return onVideo(__func__, args(handle, Out{frames}), handle, [&](Module &m) -> int32_t {
        if (!frames)
            return KRUDRV_ERROR_NULL_POINTER;
        *frames = static_cast<int32_t>(m.frames.output.started);
        return KRUDRV_SUCCESS;
    });
}

} // extern "C"
