// Every load and save status of every kind of file has the operator's text, and the texts
// are the program's own messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_reader.h"
#include "platform/file_messages.h"

namespace {

// Spelled out here, so a message changed in the program fails these tests until the expected text
// changes with it.
constexpr const char *OPEN = "Ошибка при открытии файла!";
constexpr const char *READ = "Ошибка чтения из файла!";
constexpr const char *WRITE = "Ошибка записи в файл!";

// The text is a std::string, so EXPECT_EQ compares characters and not the addresses of two
// literals.
template <class Status> struct TextCase {
    Status status;
    std::string text;
};

// The table must name every status of the enumeration, from the first to last.
template <class Status, class TextOf>
void expectEveryStatusHasItsText(const std::vector<TextCase<Status>> &table, Status last,
                                 TextOf textOf)
{
    // Walks the numeric values from 0 to last, so the enumerators must run from 0 without gaps and
    // last must be the highest. A status added after it is not visited until the caller passes the
    // new one.
    for (int value = 0; value <= static_cast<int>(last); ++value) {
        const auto status = static_cast<Status>(value);
        SCOPED_TRACE(value);
        bool listed = false;
        for (const TextCase<Status> &row : table)
            if (row.status == status) {
                // The search goes on after a match: if a status stands in two rows, both texts are
                // checked.
                listed = true;
                EXPECT_EQ(textOf(status), row.text);
            }
        // Without this a status missing from the table would pass, since no row would have
        // compared its text.
        EXPECT_TRUE(listed) << "a status without its text";
    }
}

TEST(FileMessages, EveryStepOfASaveOrLoadHasItsText)
{
    expectEveryStatusHasItsText<FileStatus>(
        {
            {FileStatus::Done, ""},
            {FileStatus::NotChosen, "Ошибка!"},
            {FileStatus::OpenFailed, OPEN},
            {FileStatus::ReadFailed, READ},
            {FileStatus::WriteFailed, WRITE},
            {FileStatus::NoChannel, "Не выбран ни один канал"},
        },
        FileStatus::NoChannel, [](FileStatus s) { return std::string(fileStatusText(s)); });
}

TEST(FileMessages, EveryConfigurationFileStatusHasItsText)
{
    // A file the program cannot load, whatever the reason, is one that cannot be read.
    expectEveryStatusHasItsText<ConfigurationFileStatus>(
        {
            {ConfigurationFileStatus::Done, ""},
            {ConfigurationFileStatus::CannotOpen, OPEN},
            {ConfigurationFileStatus::WriteFailed, WRITE},
            {ConfigurationFileStatus::WrongSize, READ},
            {ConfigurationFileStatus::BadValues, READ},
            {ConfigurationFileStatus::ReadFailed, READ},
        },
        ConfigurationFileStatus::ReadFailed,
        [](ConfigurationFileStatus s) { return std::string(configurationFileText(s)); });
}

TEST(FileMessages, EveryDataTextLoadStatusHasItsText)
{
    expectEveryStatusHasItsText<LoadStatus>(
        {
            {LoadStatus::Ok, ""},
            {LoadStatus::OpenFailed, OPEN},
            {LoadStatus::ReadFailed, READ},
            {LoadStatus::BadData, "Не корректные данные: период 12, канал 64"},
        },
        LoadStatus::BadData, [](LoadStatus s) {
            LoadOutcome outcome;
            outcome.status = s;
            outcome.lines = 11;
            outcome.badLine = 12;
            outcome.badChannel = 64;
            return loadText(outcome);
        });
}

TEST(FileMessages, AVcdFileThatCannotBeOpenedOrReadHasTheFileTexts)
{
    VcdImportResult result;
    result.status = VcdReadStatus::OpenFailed;
    EXPECT_EQ(vcdMessage(result), OPEN);
    result.status = VcdReadStatus::ReadFailed;
    EXPECT_EQ(vcdMessage(result), READ);
    // The same result object is used again after two failures: with only the status back at Ok,
    // the message must be empty.
    result.status = VcdReadStatus::Ok;
    EXPECT_EQ(vcdMessage(result), "");
}

} // namespace
