// The test side of the simulated frame engine: what a module's frame memories hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The output frame memory, frame by frame, as krudrv_mWrite_dataKF stored it.
std::vector<std::vector<uint8_t>> outputFrames(const std::string &resource);
// The frames received into the registration memory, in order, with their file kind (8, 15).
struct ReceivedFrameCopy {
    int kind = 0;
    std::vector<uint8_t> bytes;
};
std::vector<ReceivedFrameCopy> receivedFrames(const std::string &resource);

} // namespace sim
