// The wires of a VCD file made from a direction's channels: their order, their reference
// names (valid identifiers, unique inside the file) and their identifier codes.
#pragma once

#include <string>
#include <vector>

// The enabled channels of direction d in the display-slot order; ascending when the slot
// map is not a permutation of the 64 channels (the image was never laid out).
std::vector<int> displayOrderChannels(int d);

// The identifier code of wire i: base 94 over the printable characters '!'..'~', as many
// characters as the index needs.
std::string vcdIdentifierCode(int index);

// A channel name made into a valid identifier: letters, digits and '_', not starting with
// a digit; Cyrillic letters are transliterated, any other character becomes '_'; an empty
// name becomes "Line_<n>" with the 1-based channel number.
std::string vcdReferenceName(const char *channelName, int channel);

// The reference names of the given channels of direction d, made unique by "_2", "_3"...
std::vector<std::string> vcdWireNames(int d, const std::vector<int> &channels);
