// Frame reception of the simulated frame engine: frames arrive one after another, a frame
// per 250 s at 1 kHz or per 28/15 s at 1.875 MHz, from the source the bus description names,
// into the registration memory until the frame count is reached or the memory is full; a
// received frame is written as "mbk%04d.ik8" / ".ik15" into the folder it is asked for.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/driver.h"
#include "platform/files.h"
#include "platform/replacing_file.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/frame_engine.h"
#include "platform/sim/simulator.h"

using namespace sim::fmt;

namespace sim {
namespace {

int64_t boundaryPs(const FrameEngine &f, uint32_t k)
{
    return f.reception.startPs +
           static_cast<int64_t>(k) * f.receptionPeriodNum / f.receptionPeriodDen;
}

// The frame files of the source folder, in name order (empty when it has none).
std::vector<std::filesystem::path> sourceFiles(const std::string &folder)
{
    std::vector<std::filesystem::path> out;
    std::error_code error;
    for (std::filesystem::directory_iterator it(files::nativePath(folder), error), end;
         !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// What arrives as received frame number index: the next file of the source folder (or, when
// it holds none that can be read, the test picture).
std::vector<uint8_t> arrivingFrame(const Module &m, int kind, uint32_t index)
{
    const std::string &folder = m.run.environment.frameSource;
    if (!folder.empty()) {
        const std::vector<std::filesystem::path> sources = sourceFiles(folder);
        if (!sources.empty()) {
            std::ifstream in(sources[index % sources.size()], std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            if (in.good() || in.eof())
                return bytes;
        }
    }
    return testPicture(kind, index);
}

// Writes the file through a temporary beside it, so that an earlier file of the same name is
// replaced only by a complete one.
bool writeFrameFile(const std::string &nativePath, const std::vector<uint8_t> &bytes)
{
    ReplacingFile file;
    return file.open(nativePath, "wbx") && file.write(bytes.data(), bytes.size()) && file.close() &&
           file.putInPlace();
}

} // namespace

std::vector<uint8_t> testPicture(int kind, uint32_t index)
{
    const int side = VIDEO_PICTURE_SIDE;
    const std::size_t samples = static_cast<std::size_t>(side) * side;
    std::vector<uint8_t> bytes(kind == 8 ? samples : 2 * samples);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const std::size_t at = static_cast<std::size_t>(row) * side + column;
            const uint32_t value = static_cast<uint32_t>(row + column) + 7u * index;
            if (kind == 8) {
                bytes[at] = static_cast<uint8_t>(value);
            } else {
                const uint32_t sample = (value * 64u + static_cast<uint32_t>(row)) & 0x7FFFu;
                bytes[2 * at] = static_cast<uint8_t>(sample);
                bytes[2 * at + 1] = static_cast<uint8_t>(sample >> 8);
            }
        }
    return bytes;
}

int32_t startReception(Simulator &s, Module &m, int64_t now)
{
    FrameEngine &f = m.frames;
    if (m.video.receptionFrequency < 0)
        return KRUDRV_ERROR_VIDEO_FREQUENCY;
    if (m.video.receptionFrames < 1)
        return KRUDRV_ERROR_VIDEO_FRAME_COUNT;
    f.receptionKind = m.video.receptionFrequency == 0 ? 8 : 15;
    f.receptionPeriodNum = m.video.receptionFrequency == 0 ? 250000000000000ll : 28000000000000ll;
    f.receptionPeriodDen = m.video.receptionFrequency == 0 ? 1 : 15;
    // A new reception fills the registration memory from its start.
    f.receptionMemory.clear();
    f.receptionBytes = 0;
    FrameSideRun &run = f.reception;
    run = FrameSideRun{};
    run.running = true;
    run.target = static_cast<uint32_t>(m.video.receptionFrames);
    run.startPs = now + m.run.environment.frameDelayPs;
    run.started = 1;
    run.nextPs = boundaryPs(f, 1);
    raiseVideoEvents(s, m, RECEPTION_SIDE, RECEPTION_FRAME_START);
    return KRUDRV_SUCCESS;
}

void advanceReception(Simulator &s, Module &m, int64_t now)
{
    FrameEngine &f = m.frames;
    FrameSideRun &run = f.reception;
    while (run.running && run.nextPs <= now) {
        std::vector<uint8_t> bytes = arrivingFrame(m, f.receptionKind, run.finished);
        if (f.receptionBytes + bytes.size() > m.run.environment.frameMemory) {
            run.running = false;
            raiseVideoEvents(s, m, RECEPTION_SIDE, RECEPTION_MEMORY_FULL);
            return;
        }
        f.receptionBytes += bytes.size();
        f.receptionMemory.push_back({f.receptionKind, std::move(bytes)});
        run.finished = run.started;
        if (run.finished >= run.target) {
            run.running = false;
            raiseVideoEvents(s, m, RECEPTION_SIDE, RECEPTION_LAST_END);
            return;
        }
        ++run.started;
        run.nextPs = boundaryPs(f, run.started);
        raiseVideoEvents(s, m, RECEPTION_SIDE, RECEPTION_FRAME_END | RECEPTION_FRAME_START);
    }
}

} // namespace sim

using sim::FrameEngine;
using sim::Module;
using sim::driver::onVideo;

extern "C" {

int32_t krudrv_mRead_dataKR(int32_t handle, uint32_t frame, const char *folder)
{
    return onVideo(__func__, args(handle, frame, Str{folder}), handle, [&](Module &m) -> int32_t {
        if (!folder)
            return KRUDRV_ERROR_NULL_POINTER;
        const FrameEngine &f = m.frames;
        if (frame < 1 || frame > f.receptionMemory.size())
            return KRUDRV_ERROR_VIDEO_NO_FRAME;
        const sim::ReceivedFrame &received = f.receptionMemory[frame - 1];
        char name[32];
        std::snprintf(name, sizeof name, "mbk%04u.ik%d", frame - 1, received.kind);
        std::string target = folder;
        if (!target.empty() && target.back() != '\\' && target.back() != '/')
            target += '\\';
        if (!sim::writeFrameFile(files::nativePath(target + name), received.bytes))
            return KRUDRV_ERROR_VIDEO_WRITE;
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_mPacksKR_Q(int32_t handle, int32_t *frames)
{
    return onVideo(__func__, args(handle, Out{frames}), handle, [&](Module &m) -> int32_t {
        if (!frames)
            return KRUDRV_ERROR_NULL_POINTER;
        *frames = static_cast<int32_t>(m.frames.receptionMemory.size());
        return KRUDRV_SUCCESS;
    });
}

} // extern "C"
