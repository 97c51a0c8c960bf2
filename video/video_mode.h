// Entering the video personality.
#pragma once

// Builds the video-mode panels and enters frame output.
int OpenVideoOutput();
