// Modal popups: message, generic, confirm, file and folder selection, text prompt.
// In test mode no dialog is ever shown: answers come from the test's script, every popup is
// recorded, and an unscripted popup goes to the handler (by default: print and abort).
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <variant>

#include "platform/files.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

struct PathAnswer {
    std::string path;
};
// Kept apart from PathAnswer only by type: scriptedPopup takes either one for a file, folder or
// prompt popup and reads just the string inside.
struct TextAnswer {
    std::string text;
};
using Answer = std::variant<int, PathAnswer, TextAnswer>;

// Queue of scripted answers, first in, first out: the answerNext functions append and
// scriptedPopup takes one from the front for each popup. It is shared by the whole process, so
// answers one test leaves behind reach the next unless resetPopups or clearAnswers runs.
std::deque<Answer> answers;
std::vector<ui::testing::PopupRecord> records;

// The switch has no default, so a compiler can warn when a new kind is added without a name; the
// return after it covers values outside the enumeration.
const char *kindName(ui::testing::PopupKind kind)
{
    using ui::testing::PopupKind;
    switch (kind) {
    case PopupKind::Message:
        return "message";
    case PopupKind::Generic:
        return "generic";
    case PopupKind::Confirm:
        return "confirm";
    case PopupKind::FileSelect:
        return "file selection";
    case PopupKind::DirectorySelect:
        return "folder selection";
    case PopupKind::Prompt:
        return "prompt";
    }
    return "popup";
}

// Returns int only to fit the handler's signature; control never comes back from abort.
int abortOnUnscripted(const ui::testing::PopupRecord &record)
{
    std::fprintf(stderr, "Unscripted %s popup \"%s\": %s\n", kindName(record.kind),
                 record.title.c_str(), record.text.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// The handler lives in a function-local static, set to the aborting default on first use. The
// reference lets setUnscriptedPopupHandler replace it in place.
std::function<int(const ui::testing::PopupRecord &)> &unscriptedHandler()
{
    static std::function<int(const ui::testing::PopupRecord &)> handler = abortOnUnscripted;
    return handler;
}

// The kinds whose answer is a string rather than a button. scriptedPopup uses this twice: to
// accept a path or text answer, and to force a cancel after the handler ran.
bool pathKind(ui::testing::PopupKind kind)
{
    using ui::testing::PopupKind;
    return kind == PopupKind::FileSelect || kind == PopupKind::DirectorySelect ||
           kind == PopupKind::Prompt;
}

// Decides whether a scripted button could really be pressed in this popup. For a generic popup
// labelled "Yes", "" and "Stop", 1 and 3 fit, 2 does not, and 0 stands for Escape.
bool buttonAllowed(const ui::testing::PopupRecord &record, int button)
{
    using ui::testing::PopupKind;
    switch (record.kind) {
    case PopupKind::Message:
        return true;
    case PopupKind::Confirm:
        return button == POPUP_YES || button == POPUP_NO;
    case PopupKind::Generic:
        // The range test must come before the label lookup, since button - 1 is used as an index.
        return button == 0 || (button >= 1 && button <= 3 &&
                               !record.buttons[static_cast<size_t>(button - 1)].empty());
    default:
        return button == 0; // a cancelled selection or prompt
    }
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

// Builds a Qt name filter, where patterns are separated by spaces and filters by ";;".
// "*.txt;*.csv" becomes "*.txt *.csv (*.txt *.csv)" followed by the all-files entry; an empty or
// match-all pattern gives that entry alone.
QString filterOf(const std::string &pattern)
{
    if (pattern.empty() || pattern == "*.*" || pattern == "*")
        return QObject::tr("Все файлы (*)");
    QString p = qs(pattern);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    return p + QStringLiteral(" (") + p + QStringLiteral(");;") + QObject::tr("Все файлы (*)");
}

bool exists(const std::string &operatorPath)
{
    // The error_code overload does not throw; a path that cannot be examined counts as not
    // existing.
    std::error_code error;
    return std::filesystem::exists(files::nativePath(operatorPath), error);
}

} // namespace

// The answer for a popup in test mode. path receives the path or text of the answer.
int scriptedPopup(ui::testing::PopupRecord record, std::string *path)
{
    int result = 0;
    bool handled = false;
    if (!answers.empty()) {
        // The next answer is taken whatever it is; one that does not fit goes to the handler.
        Answer answer = answers.front();
        // The answer is removed before it is checked, so a misfit is used up and cannot slip into
        // the following popup.
        answers.pop_front();
        if (const int *button = std::get_if<int>(&answer)) {
            if (buttonAllowed(record, *button)) {
                // For a file, folder or prompt popup the only button that gets here is 0, which
                // leaves path untouched and reads as a cancel.
                result = *button;
                if (record.kind == ui::testing::PopupKind::Generic && *button == 0)
                    result = record.answer; // Escape: the escape button, 0 when none
                handled = true;
            }
        } else if (pathKind(record.kind)) {
            const std::string given = std::holds_alternative<PathAnswer>(answer)
                                          ? std::get<PathAnswer>(answer).path
                                          : std::get<TextAnswer>(answer).text;
            // From here the answer counts as handled even when the string is empty: a prompt
            // accepts empty text and returns 1, while a file or folder selection treats an empty
            // path as cancelled.
            handled = true;
            if (record.kind == ui::testing::PopupKind::Prompt) {
                result = 1;
                *path = given;
            } else if (given.empty()) {
                result = 0;
            } else {
                *path = given;
                // As in the real dialog, only Save can report FILE_NEW. In any other mode a path
                // that does not exist still gives FILE_EXISTING, so a test of a missing file needs
                // no special answer.
                if (record.kind == ui::testing::PopupKind::DirectorySelect)
                    result = 1;
                else
                    result = record.mode == FileDialogMode::Save && !exists(given) ? FILE_NEW
                                                                                   : FILE_EXISTING;
            }
        }
    }
    // The handler sees the record before its final answer and path are filled in. If it throws,
    // the popup is not recorded, though its answer is already gone from the queue.
    if (!handled) {
        // No answer, or one that does not fit this popup: the script is wrong.
        result = unscriptedHandler()(record);
        if (pathKind(record.kind))
            result = 0; // the handler gives no path: treated as cancelled
    }
    // For a generic popup this field came in holding the escape button; from here on it holds the
    // button actually returned.
    record.answer = result;
    record.path = result ? *path : std::string();
    records.push_back(std::move(record));
    return result;
}

// Clears both the script and the log but leaves an installed unscripted handler in place.
void resetPopups()
{
    answers.clear();
    records.clear();
}

} // namespace ui::qt

namespace ui::qt {

void fitTitle(QMessageBox &box)
{
    // The window manager draws the title in about the dialog's font, beside its icon and
    // its buttons; a text box alone would make the window narrower than its title.
    constexpr int titleBarExtras = 160;
    // The width is measured from the window title, so the title must be set before the call. A
    // title 300 pixels wide asks for 460.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + titleBarExtras;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;
using ui::testing::PopupKind;
using ui::testing::PopupRecord;

// The scripted result is ignored because there is only one way out, so any button number will do
// as the answer; a path or text answer still goes to the handler.
int messagePopup(const std::string &title, const std::string &text)
{
    if (testModeOn()) {
        std::string unused;
        scriptedPopup(PopupRecord{PopupKind::Message, title, text, {"OK"}}, &unused);
        return 0;
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    QMessageBox box(QMessageBox::NoIcon, qs(title).simplified(), qs(text), QMessageBox::Ok,
                    dialogParent());
    fitTitle(box);
    box.exec();
    return 0;
}

int genericMessagePopup(const std::string &title, const std::string &text,
                        const std::string &button1, const std::string &button2,
                        const std::string &button3, int activeButton, int enterButton,
                        int escapeButton)
{
    const std::vector<std::string> labels{button1, button2, button3};
    auto valid = [&](int b) {
        return b >= 1 && b <= 3 && !labels[static_cast<size_t>(b - 1)].empty();
    };
    // An escape button that is out of range or has an empty label becomes 0, meaning none. Both
    // the scripted and the real branch rely on this cleaned value.
    const int escape = valid(escapeButton) ? escapeButton : 0;
    if (testModeOn()) {
        PopupRecord record{PopupKind::Generic, title, text, labels};
        // Passes the escape button to scriptedPopup: with escape 3, a scripted 0 returns 3, just
        // as pressing Escape would.
        record.answer = escape;
        std::string unused;
        return scriptedPopup(record, &unused);
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    QMessageBox box(QMessageBox::NoIcon, qs(title).simplified(), qs(text), QMessageBox::NoButton,
                    dialogParent());
    QPushButton *buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        // Buttons with empty labels are left out but the numbering keeps its gaps: with only
        // labels 1 and 3 filled, the second button shown still returns 3.
        if (!valid(i + 1))
            continue;
        buttons[i] = box.addButton(qs(labels[static_cast<size_t>(i)]), QMessageBox::ActionRole);
        // Enter presses the Enter button, not whichever button has the focus.
        buttons[i]->setAutoDefault(false);
    }
    if (valid(enterButton))
        box.setDefaultButton(buttons[enterButton - 1]);
    if (escape)
        box.setEscapeButton(buttons[escape - 1]);
    if (valid(activeButton))
        buttons[activeButton - 1]->setFocus();
    fitTitle(box);
    box.exec();
    // Compares pointers to recover the caller's number; when none of these buttons was clicked,
    // the escape value is returned.
    for (int i = 0; i < 3; ++i)
        if (buttons[i] && box.clickedButton() == buttons[i])
            return i + 1;
    return escape;
}

int confirmPopup(const std::string &title, const std::string &text)
{
    if (testModeOn()) {
        std::string unused;
        return scriptedPopup(PopupRecord{PopupKind::Confirm, title, text, {"Да", "Нет"}}, &unused);
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    QMessageBox box(QMessageBox::Question, qs(title).simplified(), qs(text), QMessageBox::NoButton,
                    dialogParent());
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    fitTitle(box);
    box.exec();
    // Anything but a click on the yes button counts as a refusal.
    return box.clickedButton() == yes ? POPUP_YES : POPUP_NO;
}

// path is written only when a file was chosen, so the caller's value survives a cancel. Returns
// one of the FILE_ codes, or UIE_NOT_INITIALISED when no dialog can be opened.
int fileSelectPopup(const std::string &defaultDirectory, const std::string &defaultFile,
                    const std::string &pattern, const std::string &title, FileDialogMode mode,
                    std::string &path)
{
    if (testModeOn()) {
        PopupRecord record{PopupKind::FileSelect, title, defaultFile};
        record.defaultDirectory = defaultDirectory;
        record.pattern = pattern;
        record.mode = mode;
        std::string chosen;
        const int result = scriptedPopup(record, &chosen);
        if (result != FILE_CANCELLED)
            path = chosen;
        return result;
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    QString start = qs(
        files::nativePath(defaultDirectory.empty() ? files::programDirectory() : defaultDirectory));
    // QDir::filePath returns an absolute file name unchanged, so such a default overrides the
    // starting directory.
    if (!defaultFile.empty())
        start = QDir(start).filePath(qs(defaultFile));
    const auto dialog = makeFileDialog(dialogParent(), qs(title).simplified(), start,
                                       filterOf(pattern), mode, false);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return FILE_CANCELLED;
    const QString chosen = dialog->selectedFiles().front();
    if (chosen.isEmpty())
        return FILE_CANCELLED;
    path = files::operatorPath(us(chosen));
    // The check uses the dialog's own path, not the converted one handed to the caller.
    return mode == FileDialogMode::Save && !QFileInfo::exists(chosen) ? FILE_NEW : FILE_EXISTING;
}

int directorySelectPopup(const std::string &defaultDirectory, const std::string &title,
                         std::string &path)
{
    if (testModeOn()) {
        PopupRecord record{PopupKind::DirectorySelect, title, ""};
        record.defaultDirectory = defaultDirectory;
        std::string chosen;
        const int result = scriptedPopup(record, &chosen);
        if (result)
            path = chosen;
        return result;
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    const auto dialog =
        makeFileDialog(dialogParent(), qs(title).simplified(),
                       qs(files::nativePath(defaultDirectory.empty() ? files::programDirectory()
                                                                     : defaultDirectory)),
                       QString(), FileDialogMode::Load, true);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return 0;
    const QString chosen = dialog->selectedFiles().front();
    if (chosen.isEmpty())
        return 0;
    path = files::operatorPath(us(chosen));
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return 1;
}

// answer goes both ways: it fills the edit field at first and takes the entered text on OK. A
// cancel returns 0 and leaves it alone; OK on an empty field returns 1 with an empty answer.
int promptPopup(const std::string &title, const std::string &text, std::string &answer)
{
    if (testModeOn()) {
        std::string given;
        const int result = scriptedPopup(PopupRecord{PopupKind::Prompt, title, text}, &given);
        if (result)
            answer = given;
        return result;
    }
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    bool ok = false;
    const QString entered = QInputDialog::getText(dialogParent(), qs(title), qs(text),
                                                  QLineEdit::Normal, qs(answer), &ok);
    if (!ok)
        return 0;
    answer = us(entered);
    return 1;
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

// Queues a button for the next popup; 0 means Escape in a generic popup and cancel in a selection
// or prompt.
void answerNext(int button)
{
    answers.emplace_back(button);
}

void answerNextPath(const std::string &path)
{
    answers.emplace_back(PathAnswer{path});
}

void answerNextText(const std::string &text)
{
    answers.emplace_back(TextAnswer{text});
}

int pendingAnswers()
{
    // Counts answers no popup has taken yet; a remainder after a test means fewer popups appeared
    // than were scripted.
    return static_cast<int>(answers.size());
}

void clearAnswers()
{
    answers.clear();
}

// Refers to the live log, not a copy: later popups append to it and may move its elements, so
// don't hold a reference to a single record across them.
const std::vector<PopupRecord> &popups()
{
    return records;
}

void clearPopups()
{
    records.clear();
}

void setUnscriptedPopupHandler(std::function<int(const PopupRecord &)> handler)
{
    // An empty function restores the aborting default, so the stored handler can be called without
    // a check.
    unscriptedHandler() = handler ? std::move(handler) : abortOnUnscripted;
}

} // namespace ui::testing
