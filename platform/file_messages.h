// What the operator is told about files: the one list of the texts of a file that was not
// chosen, could not be opened, read or written, or holds bad data, for the panels, the tools
// and the Python package alike. Each kind of file turns its own statuses into these texts in
// one function beside its status (configurationFileText, loadText, vcdMessage); a save or a
// load that knows only which step failed asks fileStatusText.
#pragma once

// Titles of the message popups.
constexpr const char *ERROR_TITLE = "ОШИБКА";
constexpr const char *KRU_TITLE = "КРЮ";

// The texts.
constexpr const char *ERROR_NO_FILE = "Ошибка!";
constexpr const char *ERROR_OPEN = "Ошибка при открытии файла!";
constexpr const char *ERROR_READ = "Ошибка чтения из файла!";
constexpr const char *ERROR_WRITE = "Ошибка записи в файл!";
constexpr const char *NO_CHANNEL = "Не выбран ни один канал";
// A data line that does not parse: its 1-based line after the header and channel.
constexpr const char *BAD_DATA = "Не корректные данные: период %d, канал %d";

// The step of a save or a load that failed.
enum class FileStatus {
    Done,
    NotChosen,   // no file was chosen for the save
    OpenFailed,  // the file (for a save: its temporary file) could not be opened
    ReadFailed,  // a read failed, came short or found the file unusable
    WriteFailed, // a write, the close or the rename failed
    NoChannel,   // no channel is enabled to save or to take the file's columns
};

// The operator's text of status; "" for Done.
constexpr const char *fileStatusText(FileStatus status)
{
    switch (status) {
    case FileStatus::Done:
        return "";
    case FileStatus::NotChosen:
        return ERROR_NO_FILE;
    case FileStatus::OpenFailed:
        return ERROR_OPEN;
    case FileStatus::ReadFailed:
        return ERROR_READ;
    case FileStatus::WriteFailed:
        return ERROR_WRITE;
    case FileStatus::NoChannel:
        return NO_CHANNEL;
    }
    return ERROR_READ;
}
