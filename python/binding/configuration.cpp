// Configuration files through the data core's reader and writer. The byte map is handed to
// Python as one table of fields (section, name, offset, numpy type, shape) taken from the
// records themselves, and the blocks as byte arrays; the package builds the dict of fields
// from them and back.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "platform/file_messages.h"
#include "platform/file_reading.h"
#include "python/binding/binding.h"
#include "python/binding/file_failure.h"

namespace py = pybind11;

namespace {

// One row of the byte map: where a field lies in its block and how numpy should read it there. The
// data core does not use these rows; they only describe its records to Python.
struct Field {
    const char *section; // "direction" (each direction record), "settings" (the settings and
                         // mask block), "codes"
    const char *name;
    // Counted from the start of the field's own block, not of the file, so both direction records
    // share one set of rows.
    std::size_t offset;
    const char *dtype; // numpy type string
    // Empty for a single value, one length for an array, two for a table such as syncCode.
    std::vector<py::ssize_t> shape;
};

// The member's name serves both as the Python name and in offsetof, so the two cannot drift apart.
// The arguments after the type become the shape: channelOn with CHANNELS gives {CHANNELS},
// packetCount with none gives {}. The compiler does not compare the type string with the member,
// so a change of a member's type has to be repeated in the table.
#define DIR_FIELD(name, dtype, ...)                                                                \
    {                                                                                              \
        "direction", #name, offsetof(DirectionData, name), dtype,                                  \
        {                                                                                          \
            __VA_ARGS__                                                                            \
        }                                                                                          \
    }
// Offsets are taken within UniversalSettings, yet formMask, in the same section, is measured from
// SettingsAndMaskBlock. The two agree only while the settings stand at the very start of that
// block.
#define SET_FIELD(name, dtype, ...)                                                                \
    {                                                                                              \
        "settings", #name, offsetof(UniversalSettings, name), dtype,                               \
        {                                                                                          \
            __VA_ARGS__                                                                            \
        }                                                                                          \
    }

// Every field of the byte map. Period words are read as one 64-bit word a period (channel k+1
// at bit k), as the data functions give them.
std::vector<Field> configurationFields()
{
    // "<" marks little-endian values and the digit their size in bytes, so "<i2" is a signed
    // 16-bit number. A new member of the records becomes visible to Python only when it gets a row
    // here.
    return {
        DIR_FIELD(packetCount, "<i2"),
        DIR_FIELD(exchangeMode, "<i2"),
        DIR_FIELD(infiniteRun, "<i2"),
        DIR_FIELD(stepRun, "<i2"),
        DIR_FIELD(clockSource, "<i2"),
        DIR_FIELD(phaseEdge, "<i2"),
        DIR_FIELD(periodRange, "<i2"),
        DIR_FIELD(reserved, "u1", 2),
        DIR_FIELD(period, "<f8"),
        DIR_FIELD(triggerSource, "<i2"),
        DIR_FIELD(stopByCode, "<i2"),
        DIR_FIELD(channelOn, "<i2", CHANNELS),
        DIR_FIELD(cycleEnded, "<i2"),
        DIR_FIELD(packetsEnded, "<i2"),
        DIR_FIELD(channelName, "S64", CHANNELS),
        DIR_FIELD(packetPeriods, "<u4", MAX_PACKETS),
        DIR_FIELD(packetCycles, "<u4", MAX_PACKETS),
        DIR_FIELD(slotPanel, "<u2", CHANNELS),
        DIR_FIELD(chanPanel, "<u2", CHANNELS),
        DIR_FIELD(slotChannel, "<i2", CHANNELS),
        DIR_FIELD(slotBit, "<u4", CHANNELS),
        DIR_FIELD(slotWord, "<i2", CHANNELS),
        DIR_FIELD(data, "<u8", MAX_PERIODS),
        DIR_FIELD(entryPacket, "<u2", INDEX_ENTRIES),
        DIR_FIELD(entryPeriod, "<u4", INDEX_ENTRIES),
        DIR_FIELD(entryCycle, "<u4", INDEX_ENTRIES),
        SET_FIELD(syncMode, "<i2"),
        SET_FIELD(preTrigger, "<i2"),
        SET_FIELD(channelEndState, "<u2"),
        SET_FIELD(handlersOn, "<i2"),
        SET_FIELD(input50Ohm, "<i2", 2),
        SET_FIELD(reserved, "u1", 4),
        SET_FIELD(outputLevel, "<f8", 4),
        {"settings", "formMask", offsetof(SettingsAndMaskBlock, formMask), "<u8", {MAX_PERIODS}},
        {"codes", "syncCode", offsetof(SyncCodesBlock, syncCode), "<i2", {SYNC_SLOTS, SYNC_BITS}},
        {"codes", "syncMask", offsetof(SyncCodesBlock, syncMask), "<i2", {SYNC_SLOTS, SYNC_BITS}},
    };
}
#undef DIR_FIELD
#undef SET_FIELD

// Makes a copy, so the arrays given to Python keep their contents when a later call overwrites the
// global blocks.
py::array_t<uint8_t> bytesOf(const void *from, std::size_t size)
{
    py::array_t<uint8_t> out(static_cast<py::ssize_t>(size));
    std::memcpy(out.mutable_data(), from, size);
    return out;
}

using ByteArray = py::array_t<uint8_t, py::array::c_style | py::array::forcecast>;

// ByteArray holds single bytes, so its element count is its size in bytes. The memcpy calls
// further on take whole blocks and rely on this exact match.
void expectSize(const ByteArray &block, std::size_t size, const char *what)
{
    if (static_cast<std::size_t>(block.size()) != size)
        throw py::value_error(std::string(what) + " block has the wrong size");
}

// The strip panel handles as the file stores them: the load keeps this run's, which a
// script has none of.
void readStoredStrips(const std::string &path, DirectionData (&copy)[2])
{
    // If the file cannot be opened again, the handles stay as the load left them and no error is
    // raised.
    const files::ReadFile file = files::openRegularFile(path);
    if (!file)
        return;
    // The two direction records lie back to back at the start of the file: the first at 0, the
    // second at sizeof(DirectionData).
    for (int d = 0; d < 2; ++d) {
        const long base = static_cast<long>(sizeof(DirectionData)) * d;
        // Each array is read as one item, so anything but 1 from fread means it did not come
        // whole. A failure ends the function quietly: arrays already read stay replaced, those not
        // reached keep their values.
        if (std::fseek(file.get(), base + long{offsetof(DirectionData, slotPanel)}, SEEK_SET) !=
                0 ||
            std::fread(copy[d].slotPanel, sizeof copy[d].slotPanel, 1, file.get()) != 1 ||
            std::fseek(file.get(), base + long{offsetof(DirectionData, chanPanel)}, SEEK_SET) !=
                0 ||
            std::fread(copy[d].chanPanel, sizeof copy[d].chanPanel, 1, file.get()) != 1)
            return;
    }
}

// The name of a status, for the package's errors.
const char *configurationStatusName(ConfigurationFileStatus status)
{
    // Indexed by the status number, so the names must stand in the order of the enumeration.
    static constexpr const char *names[] = {"Done",      "CannotOpen", "WriteFailed",
                                            "WrongSize", "BadValues",  "ReadFailed"};
    // Catches a differing number of names as long as ReadFailed is the last status; it does not
    // notice two names swapped.
    static_assert(std::size(names) ==
                  static_cast<std::size_t>(ConfigurationFileStatus::ReadFailed) + 1);
    return names[static_cast<std::size_t>(status)];
}

// On success the result is a tuple of None, the list of two direction records, the settings block
// and the codes block, as raw bytes to be read with configuration_fields. Otherwise it is what
// fileFailure makes of the status.
py::object readConfiguration(const std::string &path)
{
    // Library calls do not reset errno on success, so without this a value left by some earlier
    // failure could be taken for this one's cause.
    errno = 0;
    const ConfigurationFileStatus status = ReadConfigurationFile(path);
    if (status != ConfigurationFileStatus::Done) {
        // A file the program cannot load is bad content; the others failed as files.
        const bool refused = status == ConfigurationFileStatus::WrongSize ||
                             status == ConfigurationFileStatus::BadValues;
        std::string text = configurationFileText(status);
        if (status == ConfigurationFileStatus::WrongSize)
            text += " (not a configuration file: a configuration file is a regular file of " +
                    std::to_string(CONFIGURATION_FILE_SIZE) + " bytes)";
        return kru_binding::fileFailure(refused ? "value" : "os", text,
                                        configurationStatusName(status));
    }
    // This writes into the global records themselves, despite the parameter's name. It has to
    // follow the load, which leaves this run's handles there, and precede the copying below.
    readStoredStrips(path, dirData);
    py::list directions;
    for (const DirectionData &dir : dirData)
        directions.append(bytesOf(&dir, sizeof dir));
    return py::make_tuple(py::none(), directions,
                          bytesOf(&settingsAndMaskBlock, sizeof settingsAndMaskBlock),
                          bytesOf(&syncCodesBlock, sizeof syncCodesBlock));
}

// The first value of the blocks that the program's load refuses, none when it takes them.
std::optional<ConfigurationRefusal> refusalOf(const std::vector<ByteArray> &directions,
                                              const ByteArray &settings, const ByteArray &codes)
{
    if (directions.size() != 2)
        throw py::value_error("two direction records are needed");
    expectSize(directions[0], sizeof(DirectionData), "registration");
    expectSize(directions[1], sizeof(DirectionData), "forming");
    expectSize(settings, sizeof(SettingsAndMaskBlock), "settings");
    expectSize(codes, sizeof(SyncCodesBlock), "codes");
    // The check wants its parts packed without gaps: the head of the registration record, the head
    // of the forming record, the settings, the codes. CONFIGURATION_PARTS_SIZE has to cover their
    // sum.
    const auto parts = std::make_unique<unsigned char[]>(CONFIGURATION_PARTS_SIZE);
    // The head is what precedes the period words, so those words and whatever follows them in the
    // record are not part of the check.
    constexpr std::size_t head = offsetof(DirectionData, data);
    std::memcpy(parts.get(), directions[0].data(), head);
    std::memcpy(parts.get() + head, directions[1].data(), head);
    // Copies only the settings from the front of the block; the forming mask is left out.
    std::memcpy(parts.get() + 2 * head, settings.data(), sizeof(UniversalSettings));
    std::memcpy(parts.get() + 2 * head + sizeof(UniversalSettings), codes.data(),
                sizeof(SyncCodesBlock));
    return RefusedConfigurationPart(parts.get());
}

// Returns None when the file is written, a tuple starting with "refused" and naming the field, the
// allowed values and the value found when the check fails, or the result of fileFailure when the
// writing fails.
py::object writeConfiguration(const std::string &path, const std::vector<ByteArray> &directions,
                              const ByteArray &settings, const ByteArray &codes)
{
    // The file must be one the program can load: the same checks as its load, before the
    // image or any file is touched.
    if (const auto refusal = refusalOf(directions, settings, codes))
        return py::make_tuple("refused", refusal->field, refusal->allowed, refusal->value);
    // The writer is given no blocks, so they go into the global image first. refusalOf has already
    // checked their sizes, and a later write failure leaves the new contents in the image.
    for (int d = 0; d < 2; ++d)
        std::memcpy(&dirData[d], directions[d].data(), sizeof(DirectionData));
    std::memcpy(&settingsAndMaskBlock, settings.data(), sizeof settingsAndMaskBlock);
    std::memcpy(&syncCodesBlock, codes.data(), sizeof syncCodesBlock);
    errno = 0;
    const ConfigurationFileStatus status = WriteConfigurationFile(path, nullptr);
    // Bad values were turned away above, so a failure here is reported as "os", without the
    // "value" case that reading has.
    if (status != ConfigurationFileStatus::Done)
        return kru_binding::fileFailure("os", configurationFileText(status),
                                        configurationStatusName(status));
    return py::none();
}

} // namespace

void kru_binding::registerConfigurationFile(py::module_ &m)
{
    py::list fields;
    // py::cast turns the vector into a list and py::tuple makes that a tuple, so a single value
    // has the shape () and syncCode (SYNC_SLOTS, SYNC_BITS).
    for (const Field &f : configurationFields())
        fields.append(
            py::make_tuple(f.section, f.name, f.offset, f.dtype, py::tuple(py::cast(f.shape))));
    m.attr("configuration_fields") = fields;
    // These three are the exact block sizes that expectSize demands, so a script can build blocks
    // that pass it.
    m.attr("DIRECTION_RECORD_SIZE") = sizeof(DirectionData);
    m.attr("SETTINGS_BLOCK_SIZE") = sizeof(SettingsAndMaskBlock);
    m.attr("CODES_BLOCK_SIZE") = sizeof(SyncCodesBlock);
    m.attr("CONFIGURATION_FILE_SIZE") = CONFIGURATION_FILE_SIZE;
    m.def("read_configuration", &readConfiguration, py::arg("path"));
    m.def("write_configuration", &writeConfiguration, py::arg("path"), py::arg("directions"),
          py::arg("settings"), py::arg("codes"));
    // Runs the check of write_configuration without touching the image or a file. The tuple has no
    // leading "refused", since a refusal is the only result besides None. The return type is
    // spelled out because the two returns differ in type.
    m.def(
        "check_configuration",
        [](const std::vector<ByteArray> &directions, const ByteArray &settings,
           const ByteArray &codes) -> py::object {
            if (const auto refusal = refusalOf(directions, settings, codes))
                return py::make_tuple(refusal->field, refusal->allowed, refusal->value);
            return py::none();
        },
        py::arg("directions"), py::arg("settings"), py::arg("codes"));
}
