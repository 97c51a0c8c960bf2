// The names of the frame file families: which files each tree lists.
#pragma once

#include <string>

// Source frames "rs<XXXX>.q10", "ru<XXXX>.q10", "rf<XXXX>.q10": the family's two letters
// and ".q10" in a name of exactly 10 characters. kind 1..3, 0 any of the three.
bool isSourceFrameName(const std::string &name, int kind);
// Output frames "U" + a source name: "Urs", "Uru" or "Urf" and ".q10" in 11 characters.
bool isOutputFrameName(const std::string &name, int kind);
// Received frames "mbk%04d.ik8" / "mbk%04d.ik15", by the tests the trees use:
bool isReceivedFrameName(const std::string &name);                  // "mbk", "ik15" or "ik8"
bool isReceivedFrameNameDotted(const std::string &name);            // "mbk", ".ik15" or ".ik8"
bool isReceivedFrameOfFrequency(const std::string &name, int freg); // ".ik8" 0, ".ik15" 1
