// A configuration load in steps, for a caller that sends what it loads to the module while
// the rest of the file is still being read.
//
// begin() checks the file's kind and size, reads its configuration parts (the beginning of
// each direction record up to its data words, the settings, the codes) and checks their
// values. Once they have passed, it puts them in place of the image's own, each direction
// keeping the strip panels of this run, and starts reading the rest of the file into a second
// image on threads of its own. The rest is read in the order a load sends it: the
// registration words, then the forming words and mask, then the two indexes.
//
// finish() waits for the whole file. When all of it was read, the second image takes the
// image's place page for page at the same address, with the configuration parts as the
// image holds them by then (nothing is copied). Otherwise, and whenever a load ends without
// finish() taking the file, the image's configuration parts are put back as they were before
// begin(). The data words, the index and the mask of the image are never touched before the
// file is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "datafiles/configuration_file.h"

class ConfigurationLoad {
public:
    ConfigurationLoad();
    ~ConfigurationLoad();
    ConfigurationLoad(const ConfigurationLoad &) = delete;
    ConfigurationLoad &operator=(const ConfigurationLoad &) = delete;

    // Done: the file's configuration parts stand in the image and the rest is being read.
    // Any other status: nothing changed, and finish() returns the same status.
    ConfigurationFileStatus begin(const std::string &path);

    // The loaded words of direction d, in the second image (for forming with its mask), once
    // they have all been read; none when a read of them failed (the file is then refused).
    struct RamWords {
        const std::uint32_t *data = nullptr;
        const std::uint32_t *mask = nullptr; // forming only
    };
    std::optional<RamWords> loadedWords(int d);

    // Done when the whole file was read and the loaded image took the image's place;
    // otherwise the image's configuration parts are back as they were.
    ConfigurationFileStatus finish();

    // Puts the image's configuration parts back as they were before begin(), also once more
    // after a caller has changed them since a refusal. Nothing once the file was taken.
    void putPartsBack();

private:
    ConfigurationFileStatus beginReading(const std::string &path);

    struct Reading;
    std::unique_ptr<Reading> reading_;
    ConfigurationFileStatus refusal_ = ConfigurationFileStatus::ReadFailed; // of begin()
};
