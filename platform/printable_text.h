// Texts quoted from outside files, made safe to print and to show.
#pragma once

#include <string>
#include <string_view>

namespace files {

// The text with every byte that is not printable UTF-8 written as \xHH, so that a message
// quoting a binary file is safe to print and to show.
std::string printableText(std::string_view text);

} // namespace files
