#include "platform/sim/frame_state.h"

namespace sim {

FrameEngine::FrameEngine() : mailbox(std::make_shared<VideoMailbox>()) {}

FrameEngine::~FrameEngine()
{
    // Runs under the simulator's lock: a delivery still queued finds no module.
    mailbox->module = nullptr;
}

void FrameEngine::reset()
{
    output = FrameSideRun{};
    reception = FrameSideRun{};
    outputConfigured = 0;
    mailbox->pending = {};
}

} // namespace sim
