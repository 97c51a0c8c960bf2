// The decoder list of --list: readable text, or one JSON object a line for programs (the
// panel's chooser, the Python package).
#pragma once

#include <cstdio>
#include <vector>

#include "decode/annotation_output.h"
#include "decode/decoder_catalogue.h"

void writeCatalogue(std::FILE *to, const std::vector<DecoderInfo> &decoders, OutputFormat format);
