// The configuration file (".kru"): the byte image of the three blocks of the channel data
// image (configurationBlocks), written whole and read whole, no header and no conversion.
//
// A save never destroys the previous file: the blocks go to a temporary file in the same
// folder, every write is checked, the file is synced and only then renamed over the old one.
// A load changes nothing until the file is known to be good: its size is checked first, then
// the values of its configuration parts, then the whole file is read into a second image;
// only when every read has succeeded does that image take the place of the image, page for
// page at the same address (nothing is copied). The load in its steps, for a caller that
// sends the file to the module while it is still being read, is in configuration_load.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "datafiles/configuration_rules.h"

enum class ConfigurationFileStatus {
    Done,
    CannotOpen,  // the file (for a save: its temporary file) could not be opened
    WriteFailed, // a write, the sync or the rename failed; the old file is untouched
    WrongSize,   // not a regular file of CONFIGURATION_FILE_SIZE bytes; nothing changed
    BadValues,   // a stored value out of its range; nothing changed
    ReadFailed,  // a read failed or came short
};

// Called before each block is written and once more when the file is complete (0.25 each).
using ConfigurationProgress = void (*)(double step);

// Writes the three blocks to path (native form). The stored strip panel handles are the
// values of this run.
ConfigurationFileStatus WriteConfigurationFile(const std::string &path,
                                               ConfigurationProgress progress);

// Reads path (native form) into the three blocks (defined with the load in steps). The stored strip
// panel handles are read but not used: each direction keeps the strips of this run (chanPanel), and
// slotPanel is rebuilt from the stored display order. On any status but Done the configuration, the
// codes, the settings, the data words, the index and the forming mask are as they were.
// Refused as BadValues: a packet count outside 1..1024, a packet of the table outside 1..
// 4,194,304 periods or 1..65,536 cycles, a channel name without its closing zero, a display
// order that does not show every channel once with its own word and bit, a setting the
// module refuses (datafiles/configuration_rules.h: exchange mode, flags, clock source, edge,
// period range and the period within it, start source, output levels), a code or mask bit
// other than 0 and 1.
ConfigurationFileStatus ReadConfigurationFile(const std::string &path);

// The operator's text of status: "" for Done; a file that could not be opened, read (or is
// not one the program can load) or written gets its file message.
const char *configurationFileText(ConfigurationFileStatus status);

// The configuration parts of a file, one after the other as a load stages them: the
// beginning of each direction record up to its data words, the settings, the codes.
constexpr std::size_t CONFIGURATION_PARTS_SIZE = 2 * 13216 + 48 + 1024;
// A value a load refuses: its field with its record ("forming.exchangeMode"), the values
// allowed there and the value found.
using ConfigurationRefusal = SettingRefusal;
// The checks of a load over those parts (CONFIGURATION_PARTS_SIZE bytes): the first value
// the program cannot use, none when it can use them all.
std::optional<ConfigurationRefusal> RefusedConfigurationPart(const unsigned char *parts);
bool ConfigurationPartsValid(const unsigned char *parts);
